#!/usr/bin/env bash
# usage: check-cli.sh MORVANE-CLI
# The command line's contract: exit codes, messages, formats, progress only on a terminal.
set -u
cli=$1
. "$(dirname "$0")/contract.sh"

check help 0 "$cli" --help
contains help-text "$tmp/out" "--no-deleted"
check no-args 2 "$cli"
check unknown-option 2 "$cli" report x.1CD --bogus
check unknown-format 2 "$cli" report x.1CD --format pdf
contains unknown-format-message "$tmp/err" "morvane-cli: unknown format: pdf"
contains usage-after-message "$tmp/err" "morvane-cli fields FILE TABLE [options]"
# Each command's own help on standard output.
check help-report 0 "$cli" report --help
contains help-report-usage "$tmp/out" "Usage: morvane-cli report FILE [options]"
contains help-report-options "$tmp/out" "--separator C"
check help-diff 0 "$cli" diff x y --help
contains help-diff-options "$tmp/out" "--sort COL"
check missing-file 1 "$cli" report "$tmp/none.1CD"
contains missing-file-message "$tmp/err" "none.1CD"
printf 'this is not a database' > "$tmp/text.1CD"
check not-a-database 1 "$cli" report "$tmp/text.1CD"
contains not-a-database-message "$tmp/err" "Ошибка чтения БД"

check make-demo 0 "$cli" make-demo "$tmp/demo.1CD"
check report 0 "$cli" report "$tmp/demo.1CD"
contains report-title "$tmp/out" "Размер индексов"
contains report-names "$tmp/out" "Справочники.Номенклатура"
contains report-separators "$tmp/out" " 0"
[ -s "$tmp/err" ] && { echo "FAIL progress written to a non-terminal stderr"; fail=1; }
check tables 0 "$cli" report "$tmp/demo.1CD" --tables --no-deleted --no-separators
if grep -q "Кол-во записей" "$tmp/out"; then echo "FAIL --no-deleted shows record columns"; fail=1; fi
check json 0 "$cli" report "$tmp/demo.1CD" --json
python3 - "$tmp/out" <<'PY' || fail=1
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
for k in ("file", "version", "page_size", "page_count", "analyse_deleted", "tables", "rows"):
    assert k in d, k
assert d["version"] == "8.3.8.0" and d["page_size"] == 8192
import os, re
assert d["format"] == 2 and d["file_size"] == os.path.getsize(d["file"])
assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", d["file_mtime"]) and re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", d["analysed_at"])
assert all(t["total"] == t["data_size"] + t["index_size"] + t["blob_size"] for t in d["tables"])
assert all(t["error"] is None for t in d["tables"])
tot = [r["total"] for r in d["rows"]]
assert tot == sorted(tot, reverse=True)
assert any(r["group"] and r["children"] for r in d["rows"])
print("ok json-shape")
PY
for fmt in csv html rtf; do
  check "format-$fmt" 0 "$cli" report "$tmp/demo.1CD" --format $fmt -o "$tmp/r.$fmt"
  [ -s "$tmp/r.$fmt" ] || { echo "FAIL empty $fmt"; fail=1; }
done
# CSV: a byte-order mark, plain digits whatever --no-separators says, the
# separator asked for, and the file-level summary after the rows.
check csv-semicolon 0 "$cli" report "$tmp/demo.1CD" --format csv --separator ';' -o "$tmp/semi.csv"
python3 - "$tmp/semi.csv" <<'PY' || fail=1
import csv, sys
raw = open(sys.argv[1], "rb").read()
assert raw.startswith(b"\xef\xbb\xbf"), raw[:8]
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline=""), delimiter=";"))
assert rows[0][0] == "Таблица" and "Всего" in rows[0], rows[0]
total = rows[0].index("Всего")
assert rows[1][total].isdigit(), rows[1]
blank = rows.index([])
assert rows[blank + 1][0].startswith("Сжатие таблиц вернёт около "), rows[blank + 1]
assert rows[blank + 2][0] == "Размер файла" and rows[blank + 2][1].isdigit(), rows[blank + 2]
# The advice section closes the file: its heading, then "title;text" lines.
heading = rows.index(["Что можно вернуть"])
assert heading > blank + 2 and all(len(r) == 2 for r in rows[heading + 1:]), rows[heading:]
print("ok csv-shape")
PY
check csv-tab 0 "$cli" report "$tmp/demo.1CD" --format csv --separator tab
contains csv-tab-cells "$tmp/out" "Таблица		Объект 1С	Назначение	Всего"
check csv-bad-separator 2 "$cli" report "$tmp/demo.1CD" --format csv --separator ';;'
contains csv-bad-separator-message "$tmp/err" "bad separator"
(cd "$tmp" && "$cli" report demo.1CD --format xlsx >/dev/null 2>&1) && [ -s "$tmp/Export.xlsx" ] && echo "ok xlsx-default-name" || { echo "FAIL xlsx"; fail=1; }
# diff OLD NEW: database files and saved reports in any mix.
check diff-usage 2 "$cli" diff "$tmp/demo.1CD"
check diff-bad-sort 2 "$cli" diff "$tmp/demo.1CD" "$tmp/demo.1CD" --sort size
check diff-no-rtf 2 "$cli" diff "$tmp/demo.1CD" "$tmp/demo.1CD" --format rtf
"$cli" report "$tmp/demo.1CD" --json -o "$tmp/demo.json"
check diff-same-file 0 "$cli" diff "$tmp/demo.1CD" "$tmp/demo.1CD" --json
python3 - "$tmp/out" <<'PY2' || fail=1
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert d["format"] == 2 and set(d) >= {"old", "new", "tables", "rows", "file_lines"}
assert all(t["status"] == "same" for t in d["tables"]), "changes between a file and itself"
assert all(l["delta"] == 0 for l in d["file_lines"])
print("ok diff-same-file-json")
PY2
check diff-file-vs-snapshot 0 "$cli" diff "$tmp/demo.json" "$tmp/demo.1CD" --json
python3 - "$tmp/out" <<'PY2' || fail=1
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert all(t["status"] == "same" for t in d["tables"])
print("ok diff-file-vs-snapshot-json")
PY2
# A hand-edited older snapshot: one table bigger then, one with fewer
# records, one not there yet, one gone since, one under another object.
python3 - "$tmp/demo.json" "$tmp/old.json" <<'PY2'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
t = {x["name"]: x for x in d["tables"]}
t["PARAMS"]["data_size"] += 12345; t["PARAMS"]["total"] += 12345
t["V8USERS"]["record_count"] += 7
t["CONFIGSAVE"]["object"] = "Справочники.Другой"
d["tables"] = [x for x in d["tables"] if x["name"] != "_COMMONSETTINGS"]
extra = dict(t["PARAMS"]); extra["name"] = "_REFERENCE999"; extra["object"] = "Справочники.Старый"
d["tables"].append(extra)
d["file_size"] -= 8192
json.dump(d, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PY2
check diff-edited 0 "$cli" diff "$tmp/old.json" "$tmp/demo.1CD" --json
python3 - "$tmp/out" <<'PY2' || fail=1
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
t = {x["name"]: x for x in d["tables"]}
assert t["PARAMS"]["status"] == "changed" and t["PARAMS"]["data_size"]["delta"] == -12345
assert t["PARAMS"]["total"]["delta"] == -12345
assert t["V8USERS"]["record_count"]["delta"] == -7
assert t["_COMMONSETTINGS"]["status"] == "new" and t["_COMMONSETTINGS"]["total"]["old"] is None
assert t["_COMMONSETTINGS"]["total"]["delta"] == t["_COMMONSETTINGS"]["total"]["new"]
assert t["_REFERENCE999"]["status"] == "gone" and t["_REFERENCE999"]["total"]["new"] is None
assert t["CONFIGSAVE"]["status"] == "owner-changed" and t["CONFIGSAVE"]["old_object"] == "Справочники.Другой"
assert d["tables"][0]["name"] == "_COMMONSETTINGS", "largest growth first"
assert {l["key"]: l["delta"] for l in d["file_lines"]}["file_size"] == 8192
print("ok diff-edited-json")
PY2
check diff-text 0 "$cli" diff "$tmp/old.json" "$tmp/demo.1CD" --changed
contains diff-text-title "$tmp/out" "Δ Всего"
contains diff-text-status "$tmp/out" "удалена"
contains diff-text-file "$tmp/out" "Размер файла"
check diff-sort 0 "$cli" diff "$tmp/old.json" "$tmp/demo.1CD" --json --sort record_count
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); assert d['tables'][0]['record_count']['delta'] >= d['tables'][1]['record_count']['delta']; print('ok diff-sort-order')" "$tmp/out" || fail=1
for fmt in csv html xlsx; do
  check "diff-format-$fmt" 0 "$cli" diff "$tmp/old.json" "$tmp/demo.1CD" --format $fmt -o "$tmp/d.$fmt"
  [ -s "$tmp/d.$fmt" ] || { echo "FAIL empty diff $fmt"; fail=1; }
done
python3 - "$tmp/old.json" "$tmp/v2.json" "$tmp/cut.json" <<'PY2'
import sys
s = open(sys.argv[1], encoding="utf-8").read()
open(sys.argv[2], "w", encoding="utf-8").write(s.replace('"format": 2', '"format": 3', 1))
open(sys.argv[3], "w", encoding="utf-8").write(s[: len(s) // 2])
PY2
check diff-other-format 1 "$cli" diff "$tmp/v2.json" "$tmp/demo.1CD" -o "$tmp/never.txt"
contains diff-other-format-message "$tmp/err" "формат 3, а эта версия программы читает форматы 1–2"
check diff-truncated 1 "$cli" diff "$tmp/demo.1CD" "$tmp/cut.json" -o "$tmp/never.txt"
contains diff-truncated-side "$tmp/err" "NEW"
contains diff-truncated-position "$tmp/err" "в строке 1, столбце"
check diff-broken-side 1 "$cli" diff "$tmp/text.1CD" "$tmp/demo.1CD" -o "$tmp/never.txt"
contains diff-broken-side-message "$tmp/err" "OLD \"$tmp/text.1CD\": Ошибка чтения БД"
[ -e "$tmp/never.txt" ] && { echo "FAIL output written after a failed diff"; fail=1; }
check diff-output-is-input 1 "$cli" diff "$tmp/old.json" "$tmp/demo.1CD" -o "$tmp/old.json"
python3 -c "import json,sys; json.load(open(sys.argv[1]))" "$tmp/old.json" && echo "ok diff-input-kept" || { echo "FAIL input replaced"; fail=1; }
exit $fail
