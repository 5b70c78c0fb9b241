#!/usr/bin/env bash
# Opt-in end-to-end check of the office exports (not part of CI): LibreOffice
# converts the workbook to CSV and the RTF document to text, and the results
# must hold the expected cells.
#   tests/e2e/office-roundtrip.sh [BUILD-DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
cli=$build/bin/morvane-cli
[ -x "$cli" ] || { echo "no $cli: build first"; exit 2; }
if ! command -v soffice >/dev/null; then
  echo "installing LibreOffice (calc, writer)"
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq libreoffice-calc-nogui libreoffice-writer-nogui >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" make-demo "$work/demo.1CD" >/dev/null
"$cli" report "$work/demo.1CD" --format xlsx -o "$work/Export.xlsx"
"$cli" report "$work/demo.1CD" --format rtf -o "$work/Export.RTF"
"$cli" report "$work/demo.1CD" --json > "$work/report.json"
office() { timeout 120 soffice -env:UserInstallation=file://$work/profile --headless --convert-to "$@" --outdir "$work" >/dev/null 2>&1; }
office csv:"Text - txt - csv (StarCalc)":44,34,76 "$work/Export.xlsx"
office txt:Text "$work/Export.RTF"
python3 - "$work" <<'PY'
import csv, json, sys, os
work = sys.argv[1]
report = json.load(open(os.path.join(work, "report.json"), encoding="utf-8"))
rows = list(csv.reader(open(os.path.join(work, "Export.csv"), encoding="utf-8")))
print("xlsx -> csv:", len(rows), "rows; header:", rows[0][:4])
assert rows[0][0] == "Таблица" and "Объект 1С" in rows[0], rows[0]
top = report["rows"][0]
first = rows[1]
print("first row:", first[:5])
assert first[0] == top["table"] and first[2] == top["object"], first
numbers = [c for c in first[3:] if c.strip()]
assert int(numbers[0].replace("\u00a0", "").replace(" ", "").replace(",", "")) == top["total"], numbers
child = top["children"][0]
assert rows[2][1] == child["table"], rows[2]
text = open(os.path.join(work, "Export.txt"), encoding="utf-8", errors="replace").read()
for needle in ("Таблица", top["table"], top["object"], "Всего"):
    assert needle in text, needle
print("rtf -> txt:", len(text), "characters; holds", top["table"], "and", top["object"])
print("office round trip: ok")
PY
