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
if [ "${MORVANE_WINE_RETRY:-}" != 1 ]; then exec "$wine" "$@"; fi
# For the tests (MORVANE_WINE_RETRY=1): now and then, on a loaded machine,
# this Wine ends a program it was asked to start at once, with a failure and
# not a byte of output; a test program always writes its first line. Such a
# start is made once more; every other end, and a second one like it, is
# the program's own. Its output is handed on when it has ended.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for attempt in 1 2; do
  rc=0
  "$wine" "$@" >"$tmp/out" 2>"$tmp/err" || rc=$?
  if [ "$rc" = 0 ] || [ -s "$tmp/out" ] || [ -s "$tmp/err" ] || [ "$attempt" = 2 ]; then break; fi
  echo "wine-run: $1 ended ($rc) before it wrote anything; started once more" >>"$tmp/note"
  [ -n "${MORVANE_WINE_RETRY_LOG:-}" ] && cat "$tmp/note" >>"$MORVANE_WINE_RETRY_LOG"
done
cat "$tmp/out"
cat "$tmp/err" >&2
[ -s "$tmp/note" ] && cat "$tmp/note" >&2
exit "$rc"
