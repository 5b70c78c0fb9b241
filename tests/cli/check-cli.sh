#!/usr/bin/env bash
# usage: check-cli.sh MORVANE-CLI
# The command line's contract: exit codes, messages, formats, progress only on a terminal.
set -u
cli=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { # name expected-rc command...
  local name=$1 want=$2; shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"; local rc=$?
  if [ "$rc" != "$want" ]; then echo "FAIL $name: exit $rc, want $want"; cat "$tmp/err"; fail=1; else echo "ok $name"; fi
}
contains() { # name file text
  if grep -qF -- "$3" "$2"; then echo "ok $1"; else echo "FAIL $1: no '$3' in $2"; cat "$2"; fail=1; fi
}

check help 0 "$cli" --help
contains help-text "$tmp/out" "--no-deleted"
check no-args 2 "$cli"
check unknown-option 2 "$cli" report x.1CD --bogus
check unknown-format 2 "$cli" report x.1CD --format pdf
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
assert rows[blank + 1][0] == "Размер файла" and rows[blank + 1][1].isdigit(), rows[blank + 1]
print("ok csv-shape")
PY
check csv-tab 0 "$cli" report "$tmp/demo.1CD" --format csv --separator tab
contains csv-tab-cells "$tmp/out" "Таблица		Объект 1С	Назначение	Всего"
check csv-bad-separator 2 "$cli" report "$tmp/demo.1CD" --format csv --separator ';;'
contains csv-bad-separator-message "$tmp/err" "bad separator"
(cd "$tmp" && "$cli" report demo.1CD --format xlsx >/dev/null 2>&1) && [ -s "$tmp/Export.xlsx" ] && echo "ok xlsx-default-name" || { echo "FAIL xlsx"; fail=1; }
exit $fail
