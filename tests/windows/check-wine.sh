#!/usr/bin/env bash
# usage: tests/windows/check-wine.sh MORVANE-CLI.EXE LINUX-MORVANE-CLI REALDB-DIR
# The Windows command line under Wine against the Linux one: the JSON report
# of every real sample database byte for byte the same apart from the file
# name, and a database in a folder with Cyrillic letters and spaces, named
# with Windows' own separators, read and reported, its report, workbook and
# comparison workbook written there.
set -u
exe=$1 linux=$2 realdb=$3
here=$(cd "$(dirname "$0")" && pwd)
wine=$here/../../cmake/wine-run.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
ok() { echo "ok $1"; passed=$((passed + 1)); }
bad() { echo "FAIL $1"; failed=$((failed + 1)); }
# The report with its "file" value and the time of the analysis taken out:
# what must match byte for byte.
without_file() { python3 -c '
import re, sys
data = open(sys.argv[1], "rb").read()
for key in (rb"file", rb"analysed_at"):
    data = re.sub(rb"^ \"" + key + rb"\": \"(?:[^\"\\]|\\.)*\",\n", b"", data, count=1, flags=re.M)
sys.stdout.buffer.write(data)' "$1"; }

# One .exe that runs on a clean Windows: it imports from the system's own
# DLLs only, nothing that would have to lie beside it.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print toupper($3)}' | sort -u)
foreign=$(grep -vxE 'KERNEL32.DLL|MSVCRT.DLL|SHELL32.DLL|USER32.DLL|ADVAPI32.DLL' <<<"$imports")
if [ -n "$imports" ] && [ -z "$foreign" ]; then ok "imports only system DLLs: $(echo $imports)"
else bad "imports DLLs a clean Windows lacks: $(echo $foreign)"; fi

samples=("$realdb"/*.1CD)
if [ -e "${samples[0]}" ]; then
  for db in "${samples[@]}"; do
    name=$(basename "$db")
    "$linux" report "$db" --json >"$tmp/linux.json" 2>"$tmp/linux.err"; lrc=$?
    "$wine" "$exe" report "$db" --json >"$tmp/win.json" 2>"$tmp/win.err"; wrc=$?
    if [ $lrc -ne 0 ] || [ $wrc -ne 0 ]; then
      bad "json $name: exit $lrc on Linux, $wrc under Wine"; cat "$tmp/win.err"; continue
    fi
    if cmp -s <(without_file "$tmp/linux.json") <(without_file "$tmp/win.json"); then
      ok "json $name ($(stat -c %s "$tmp/win.json") bytes)"
    else
      bad "json $name differs"; diff <(without_file "$tmp/linux.json") <(without_file "$tmp/win.json") | head -20
    fi
  done
else
  echo "real sample databases not found in $realdb: the JSON comparison is skipped"
fi

# A folder and a file with Cyrillic letters and spaces, given as a Windows
# path (drive Z: is the Linux root under Wine).
dir="$tmp/Базы 1С/Основная база"
mkdir -p "$dir"
winpath() { echo "Z:${1//\//\\}"; }
db="$dir/Рабочая база.1CD"
if "$wine" "$exe" make-demo "$(winpath "$db")" >"$tmp/out" 2>"$tmp/err" && [ -s "$db" ]; then
  ok "make-demo into a Cyrillic path"
else
  bad "make-demo into a Cyrillic path"; cat "$tmp/err"
fi
"$linux" report "$db" --json >"$tmp/linux.json" 2>/dev/null
if "$wine" "$exe" report "$(winpath "$db")" --json -o "$(winpath "$dir/Отчёт по базе.json")" 2>"$tmp/err" &&
   [ -s "$dir/Отчёт по базе.json" ]; then
  ok "report -o into a Cyrillic path"
  python3 - "$dir/Отчёт по базе.json" "$(winpath "$db")" <<'PY' && ok "file name kept whole in the report" || bad "file name in the report"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert d["file"] == sys.argv[2], (d["file"], sys.argv[2])
assert d["tables"] and all(t["error"] is None for t in d["tables"])
PY
  cmp -s <(without_file "$tmp/linux.json") <(without_file "$dir/Отчёт по базе.json") && ok "Cyrillic path: same report as Linux" \
    || bad "Cyrillic path: report differs from Linux"
else
  bad "report -o into a Cyrillic path"; cat "$tmp/err"
fi
xlsx="$dir/Отчёт для Excel.xlsx"
if "$wine" "$exe" report "$(winpath "$db")" --format xlsx -o "$(winpath "$xlsx")" 2>"$tmp/err" &&
   python3 -c 'import sys, zipfile; assert "xl/worksheets/sheet1.xml" in zipfile.ZipFile(sys.argv[1]).namelist()' "$xlsx"; then
  ok "Excel workbook into a Cyrillic path"
else
  bad "Excel workbook into a Cyrillic path"; cat "$tmp/err"; ls "$dir"
fi
# The comparison's workbook goes through the same writer: a Cyrillic target
# gets a workbook with both sheets, and nothing else is left in its folder.
dxlsx="$dir/Сравнение баз.xlsx"
before=$(ls "$dir" | wc -l)
if "$wine" "$exe" diff "$(winpath "$db")" "$(winpath "$db")" --format xlsx -o "$(winpath "$dxlsx")" 2>"$tmp/err" &&
   python3 -c '
import sys, zipfile
book = zipfile.ZipFile(sys.argv[1]).read("xl/workbook.xml").decode("utf-8")
assert "name=\"Файл\"" in book and "name=\"Сравнение\"" in book, book' "$dxlsx" &&
   [ "$(ls "$dir" | wc -l)" -eq $((before + 1)) ]; then
  ok "comparison workbook into a Cyrillic path"
else
  bad "comparison workbook into a Cyrillic path"; cat "$tmp/err"; ls "$dir"
fi
if "$wine" "$exe" report "$(winpath "$db")" >"$tmp/out" 2>"$tmp/err" && grep -q "Справочники.Номенклатура" "$tmp/out"; then
  ok "text report in UTF-8 on standard output"
else
  bad "text report"; cat "$tmp/err"
fi
"$wine" "$exe" report "$(winpath "$dir/Нет такой базы.1CD")" >"$tmp/out" 2>"$tmp/err"; rc=$?
if [ $rc -eq 1 ] && grep -qF "Нет такой базы.1CD" "$tmp/err"; then ok "missing file: exit 1, its name in the message"
else bad "missing file: exit $rc"; cat "$tmp/err"; fi
"$wine" "$exe" report "$(winpath "$dir")" >"$tmp/out" 2>"$tmp/err"; rc=$?
if [ $rc -eq 1 ] && grep -qF "это папка" "$tmp/err"; then ok "a folder is refused"
else bad "folder: exit $rc"; cat "$tmp/err"; fi
"$wine" "$exe" report "$(winpath "$db")" --bogus >"$tmp/out" 2>"$tmp/err"; rc=$?
[ $rc -eq 2 ] && ok "bad usage: exit 2" || bad "bad usage: exit $rc"
"$wine" "$exe" report "$(winpath "$db")" --json -o "$(winpath "$tmp/нет папки/r.json")" >"$tmp/out" 2>"$tmp/err"; rc=$?
if [ $rc -eq 1 ] && [ -s "$tmp/err" ]; then ok "write failure reported: exit 1"
else bad "write failure: exit $rc"; fi

# The usual place of a shared file database: a UNC path on a file server.
# Wine serves \\SERVER\SHARE from its prefix's dosdevices/unc/SERVER/SHARE,
# here a link to a folder with a Cyrillic name.
prefix=${WINEPREFIX:-${MORVANE_WINEPREFIX:-}}
if [ -n "$prefix" ] && [ -d "$prefix/dosdevices" ]; then
  mkdir -p "$prefix/dosdevices/unc/fileserver"
  ln -sfn "$tmp/Базы 1С" "$prefix/dosdevices/unc/fileserver/1c"
  unc='\\fileserver\1c\Основная база\Рабочая база.1CD'
  if "$wine" "$exe" report "$unc" --json -o "$(winpath "$tmp/unc.json")" 2>"$tmp/err" &&
     cmp -s <(without_file "$tmp/linux.json") <(without_file "$tmp/unc.json"); then
    ok 'UNC path \\fileserver\1c\...: same report as Linux'
  else
    bad "UNC path"; cat "$tmp/err"; diff <(without_file "$tmp/linux.json") <(without_file "$tmp/unc.json") | head -5
  fi
  rm -f "$prefix/dosdevices/unc/fileserver/1c"
else
  echo "no Wine prefix named (MORVANE_WINEPREFIX): the UNC check is skipped"
fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
