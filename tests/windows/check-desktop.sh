#!/usr/bin/env bash
# usage: tests/windows/check-desktop.sh BUILD-WIN REALDB-DIR
# The Windows desktop programs under Wine, after ./morvane.sh windows has
# built them, the zip and the installer:
#  - every .exe imports from Windows' own DLLs only (nothing beside it);
#  - morvane.exe and morvane-plain.exe, started on a real sample in an Xvfb
#    display, show a window titled with the file within 60 s; a screenshot of
#    each goes to BUILD-WIN/screenshots/;
#  - the zip holds the three programs, README and LICENSE;
#  - the installer installs silently (/S) for the user, the installed
#    morvane.exe --version prints the version, the shortcuts and the .1CD
#    menu entry are there, and the uninstaller (/S) takes it all away.
# The Wine prefix is MORVANE_WINEPREFIX (made by ./morvane.sh windows).
set -u
build=$(cd "$1" && pwd) realdb=$2
here=$(cd "$(dirname "$0")" && pwd)
wine=$here/../../cmake/wine-run.sh
: "${MORVANE_WINEPREFIX:?the Wine prefix (MORVANE_WINEPREFIX) is not set}"
export WINEPREFIX=$MORVANE_WINEPREFIX
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
passed=0 failed=0
ok() { echo "ok $1"; passed=$((passed + 1)); }
bad() { echo "FAIL $1"; failed=$((failed + 1)); }

# Windows' own DLLs (Windows 8 and later): everything a clean system has.
system_dlls='KERNEL32|USER32|GDI32|COMCTL32|ADVAPI32|SHELL32|OLE32|OLEAUT32|COMDLG32|SHLWAPI|SHCORE|UXTHEME|DWMAPI|IMM32|WINMM|VERSION|NETAPI32|USERENV|WTSAPI32|WS2_32|AUTHZ|D3D9|D3D11|DXGI|DWRITE|MSVCRT|API-MS-WIN-CORE-[A-Z0-9-]+'
for exe in "$build"/bin/morvane.exe "$build"/bin/morvane-plain.exe "$build"/bin/morvane-cli.exe "$build"/*-setup.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print toupper($3)}' | sort -u)
  foreign=$(grep -vxE "($system_dlls)\.DLL" <<<"$imports")
  if [ -n "$imports" ] && [ -z "$foreign" ]; then ok "$(basename "$exe") imports only system DLLs ($(wc -l <<<"$imports"))"
  else bad "$(basename "$exe") imports DLLs a clean Windows lacks: $(echo $foreign)"; fi
done

# The zip: the three programs, README and LICENSE under one folder.
zip=$build/morvane-$version-win64.zip
listing=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip" 2>/dev/null)
missing=""
for f in morvane.exe morvane-plain.exe morvane-cli.exe README.txt LICENSE.txt THIRD-PARTY.txt; do
  grep -qx "morvane-$version-win64/$f" <<<"$listing" || missing+=" $f"
done
[ -n "$listing" ] && [ -z "$missing" ] && ok "zip holds the programs, README and LICENSE" || bad "zip lacks:$missing"

# Fonts: this Wine has none of Windows' own; the faces the programs ask for
# are drawn with DejaVu Sans (fonts-dejavu-core).
for face in "Segoe UI" "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma"; do
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "DejaVu Sans" /f >/dev/null 2>&1
done

# The window on a real sample, in a display of its own.
sample=$realdb/real-838-a.1CD
if [ ! -f "$sample" ]; then
  echo "real sample $sample not found: the window's smoke test is skipped"
elif ! command -v Xvfb >/dev/null || ! command -v xwininfo >/dev/null; then
  bad "Xvfb or xwininfo missing (Debian packages xvfb, x11-utils)"
else
  # Wine's desktop process keeps the display it first had: a fresh Wine
  # session for this one, and another after it.
  WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null; WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -w 2>/dev/null
  for n in $(seq 90 120); do [ -e "/tmp/.X$n-lock" ] || { display=:$n; break; }; done
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  mkdir -p "$build/screenshots"
  winsample="Z:${sample//\//\\}"
  for program in morvane morvane-plain; do
    MORVANE_WINE_DISPLAY=$display "$wine" "$build/bin/$program.exe" "$winsample" >"$tmp/$program.log" 2>&1 &
    pid=$!
    start=$SECONDS line=""
    while [ $((SECONDS - start)) -lt 60 ] && kill -0 "$pid" 2>/dev/null; do
      line=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep '"[^"]*real-838-a\.1CD"' | head -1)
      [ -n "$line" ] && break
      sleep 1
    done
    title=$(grep -o '"[^"]*"' <<<"$line" | head -1) window=$(awk '{print $1}' <<<"$line")
    if [ -n "$title" ]; then
      # The rows come after the title: a moment for the analysis to end.
      sleep 5
      shot=$build/screenshots/$program-real-838-a.png
      DISPLAY=$display import -window "$window" "$shot" 2>/dev/null
      ok "$program.exe shows $title after $((SECONDS - start)) s (screenshot $shot)"
    else
      bad "$program.exe showed no window titled with the file within 60 s"; tail -5 "$tmp/$program.log"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  /usr/lib/wine/wineserver -k 2>/dev/null; /usr/lib/wine/wineserver -w 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=
fi

# The installer: silent, per user, then the uninstaller.
setup=$build/morvane-$version-win64-setup.exe
user=$("$wine" cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
home=$WINEPREFIX/drive_c/users/$user
installed=$home/AppData/Local/Programs/Morvane
menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Morvane"
verb='HKCU\Software\Classes\SystemFileAssociations\.1CD\shell\Morvane'
rm -rf "$installed"
if "$wine" "$setup" /S >"$tmp/setup.log" 2>&1 && [ -f "$installed/morvane.exe" ] && [ -f "$installed/morvane-plain.exe" ] &&
   [ -f "$installed/Uninstall.exe" ]; then
  ok "silent install into the user's programs folder"
  answer=$("$wine" "$installed/morvane.exe" --version 2>&1 | tr -d '\r')
  [[ "$answer" == *"$version"* ]] && ok "installed morvane.exe --version: $answer" || bad "installed morvane.exe --version: '$answer'"
  [ -f "$menu/Morvane.lnk" ] && [ -f "$menu/Morvane (простая сборка).lnk" ] && ok "Start-menu shortcuts of both programs" ||
    bad "Start-menu shortcuts missing: $(ls "$menu" 2>&1)"
  # reg export writes UTF-16 whatever the console's code page.
  "$wine" reg export "$verb" "Z:${tmp//\//\\}\\verb.reg" /y >/dev/null 2>&1
  if python3 - "$tmp/verb.reg" <<'PY'; then ok "the .1CD menu entry \"Открыть с помощью Morvane\""; else bad "no .1CD menu entry in $verb"; fi
import sys
text = open(sys.argv[1], encoding="utf-16").read()
assert '@="Открыть с помощью Morvane"' in text, text
assert 'morvane.exe\\" \\"%1\\""' in text, text
PY
  "$wine" reg query 'HKCU\Software\Classes\.1CD' /ve 2>/dev/null | tr -d '\r' | grep -q 'Morvane' &&
    bad "the installer made itself the .1CD default" || ok "the .1CD default left alone"
  "$wine" "$installed/Uninstall.exe" /S >"$tmp/uninstall.log" 2>&1
  # The uninstaller runs on from a copy of itself: wait for it.
  for _ in $(seq 60); do [ -e "$installed" ] || break; sleep 1; done
  if [ ! -e "$installed" ] && [ ! -e "$menu" ] && ! "$wine" reg query "$verb" >/dev/null 2>&1; then
    ok "silent uninstall removed the programs, shortcuts and registry entries"
  else
    bad "after the uninstaller: $(ls "$installed" "$menu" 2>&1 | tr '\n' ' ')"
  fi
else
  bad "silent install"; cat "$tmp/setup.log"; ls "$installed" 2>&1
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
