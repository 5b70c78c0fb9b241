#!/usr/bin/env bash
# usage: check-reports.sh MORVANE-CLI REALDB-DIR TOOLS-DIR
# Runs the JSON report on every sample database and compares it with
# expected/NAME.json: figures always; object names and the result tree too,
# with group rows labelled by their object's own table.
set -u
cli=$1 dir=$2 tools=$3
here=$(cd "$(dirname "$0")" && pwd)
if ! ls "$dir"/*.1CD >/dev/null 2>&1 || [ ! -f "$tools/compare-report.py" ]; then
  echo "real sample databases not found at $dir: skipped"
  exit 77
fi
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for db in "$dir"/*.1CD; do
  name=$(basename "$db" .1CD)
  want="$dir/expected/$name.json"
  [ -f "$want" ] || continue
  if ! "$cli" report "$db" --json > "$tmp/$name.json"; then
    echo "$name: report failed"; fail=1; continue
  fi
  # Group rows are labelled with their object's own table (sound-labels.py).
  python3 "$here/sound-labels.py" "$want" "$tmp/$name.json" > "$tmp/$name.want.json" || fail=1
  if out=$(python3 "$tools/compare-report.py" "$tmp/$name.json" "$tmp/$name.want.json" ${COMPARE_FLAGS---names --rows}); then
    echo "$name: $(echo "$out" | tail -1)"
  else
    echo "$name: MISMATCH"; echo "$out"; fail=1
  fi
done
exit $fail
