#!/usr/bin/env bash
# usage: check-fields.sh MORVANE-CLI [REALDB-DIR]
# The fields command's contract and the --fields report: exit codes,
# messages, --top, the JSON keys; on the real samples (when present) the
# per-field figures of report --json --fields equal NAME.pages.json.
set -u
cli=$1 dir=${2:-}
. "$(dirname "$0")/contract.sh"

"$cli" make-demo "$tmp/demo.1CD" >/dev/null || { echo "FAIL make-demo"; exit 1; }
check help-fields 0 "$cli" --help
contains help-mentions-fields "$tmp/out" "morvane-cli fields FILE TABLE"
check no-table 2 "$cli" fields "$tmp/demo.1CD"
check bad-top 2 "$cli" fields "$tmp/demo.1CD" _Reference33 --top -1
check top-not-a-number 2 "$cli" fields "$tmp/demo.1CD" _Reference33 --top x
check fields-only-with-json 2 "$cli" report "$tmp/demo.1CD" --fields
check unknown-table 1 "$cli" fields "$tmp/demo.1CD" _Reference999
contains unknown-table-message "$tmp/err" 'Таблица "_Reference999" не найдена в базе'
check missing-file 1 "$cli" fields "$tmp/none.1CD" X
check text 0 "$cli" fields "$tmp/demo.1CD" _reference33
contains text-heading "$tmp/out" "Таблица: _Reference33 (Справочники.Номенклатура)"
contains text-columns "$tmp/out" "Блобы на диске"
contains text-attribute "$tmp/out" "Наименование"
contains text-top "$tmp/out" "Самые большие записи по блобам (20)"
check top-0 0 "$cli" fields "$tmp/demo.1CD" _Reference33 --top 0
if grep -q "Самые большие" "$tmp/out"; then echo "FAIL --top 0 lists records"; fail=1; fi
check json 0 "$cli" fields "$tmp/demo.1CD" _REFERENCE33 --json --top=3
python3 - "$tmp/out" <<'PY' || fail=1
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert d["table"] == "_Reference33" and d["object"] == "Справочники.Номенклатура"
keys = {"name", "attribute", "type", "length", "record_bytes", "blobs", "blob_bytes", "blob_disk_bytes"}
for f in d["fields"]:
    assert keys <= set(f), set(f)
    assert f["record_bytes"] == f["size_in_record"] * d["live_records"]
assert sum(f["record_bytes"] for f in d["fields"]) + d["hidden_bytes"] == d["live_records"] * (d["record_length"] - 1)
assert len(d["top_records"]) == 3
b = [t["blob_bytes"] for t in d["top_records"]]
assert b == sorted(b, reverse=True) and b[0] > 0
assert all({"slot", "blob_bytes", "presentation"} <= set(t) for t in d["top_records"])
print("ok fields-json")
PY
check report-fields 0 "$cli" report "$tmp/demo.1CD" --json --fields --top 2
python3 - "$tmp/out" <<'PY' || fail=1
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
for t in d["tables"]:
    assert isinstance(t["fields"], list) and t["field_count"] == len(t["fields"]), t["name"]
    assert len(t["top_records"]) <= 2
print("ok report-fields-json")
PY
check report-without-fields 0 "$cli" report "$tmp/demo.1CD" --json
python3 - "$tmp/out" <<'PY' || fail=1
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert all(isinstance(t["fields"], int) and "top_records" not in t for t in d["tables"])
print("ok report-keeps-field-count")
PY

if [ -n "$dir" ] && ls "$dir"/*.1CD >/dev/null 2>&1; then
  for db in "$dir"/*.1CD; do
    name=$(basename "$db" .1CD)
    want="$dir/expected/$name.pages.json"
    [ -f "$want" ] || continue
    "$cli" report "$db" --json --fields > "$tmp/$name.json" || { echo "FAIL $name: report failed"; fail=1; continue; }
    python3 - "$tmp/$name.json" "$want" "$name" <<'PY' || fail=1
import json, sys
got = json.load(open(sys.argv[1], encoding="utf-8"))
want = json.load(open(sys.argv[2], encoding="utf-8"))
assert len(got["tables"]) == len(want["tables"])
for g, w in zip(got["tables"], want["tables"]):
    assert g["name"] == w["name"]
    assert g["live_records"] == w["live_records"], (g["name"], g["live_records"], w["live_records"])
    assert len(g["fields"]) == len(w["fields"]), g["name"]
    for gf, wf in zip(g["fields"], w["fields"]):
        assert gf["name"] == wf["name"] and gf["type"] == wf["type"], (g["name"], gf["name"])
        for k in ("size_in_record", "record_bytes", "blobs", "blob_bytes"):
            if k in wf:
                assert gf[k] == wf[k], (g["name"], gf["name"], k, gf[k], wf[k])
print("ok", sys.argv[3], "fields equal pages.json")
PY
  done
  noconfig=$(ls "$dir"/*noconfig*.1CD 2>/dev/null | head -1)
  if [ -n "$noconfig" ]; then
    check no-configuration 0 "$cli" fields "$noconfig" config
    contains no-configuration-fields "$tmp/out" "BINARYDATA"
  fi
else
  echo "real sample databases not found: their part skipped"
fi
exit $fail
