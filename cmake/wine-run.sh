#!/usr/bin/env bash
# Runs a Windows program under Wine (64-bit) for the cross-built tests: its
# own Wine prefix (MORVANE_WINEPREFIX, else beside this build), no Wine
# diagnostics on standard error, no installer dialogs for Mono or Gecko.
set -e
: "${WINEPREFIX:=${MORVANE_WINEPREFIX:-$HOME/.cache/morvane-wine}}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
wine=${MORVANE_WINE64:-/usr/lib/wine/wine64}
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
exec "$wine" "$@"
