#!/usr/bin/env bash
# Runs a Windows program under Wine (64-bit) for the cross-built tests: its
# own Wine prefix (MORVANE_WINEPREFIX, else beside this build), no Wine
# diagnostics on standard error, no installer dialogs for Mono or Gecko, no
# display unless MORVANE_WINE_DISPLAY names one (an Xvfb for the window's
# smoke test).
set -e
: "${WINEPREFIX:=${MORVANE_WINEPREFIX:-$HOME/.cache/morvane-wine}}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=${MORVANE_WINE_DISPLAY:-}
# This Wine hands the program no variable whose name begins with QT_; the
# same name with WINE before it reaches the program as QT_... (the offscreen
# platform of the window's tests, its font folder).
while IFS='=' read -r name _; do
  case "$name" in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)
wine=${MORVANE_WINE64:-/usr/lib/wine/wine64}
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
exec "$wine" "$@"
