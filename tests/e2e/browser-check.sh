#!/usr/bin/env bash
# The HTML pages in a real browser and a validator: Debian's Chromium,
# headless, drives each page (folds and unfolds a group, sorts by a figure
# both ways and by name, filters by a table's name) and prints it to PDF,
# where the table's last column is on its first page (page 1 for a report); html-validate (from npm,
# installed into the build folder) checks every page the program writes: the
# demo's, the hostile fixture's, each real sample's and a comparison.
#   tests/e2e/browser-check.sh [BUILD-DIR]
# Installs chromium and npm when missing; says so and exits 0 when they
# cannot be had.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
cli=$build/bin/morvane-cli
[ -x "$cli" ] || { echo "no $cli: build first"; exit 2; }

. "$(dirname "$0")/readers.sh"
need_packages "browser checks" chromium=chromium pdftotext=poppler-utils npm=npm
need_validator "browser checks" "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fresh profile each run, no network of its own; the sandbox needs a user
# other than root.
browser=(chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
         --disable-component-update --disable-sync --user-data-dir="$work/profile")
[ "$(id -u)" -eq 0 ] && browser+=(--no-sandbox)

pages=()
"$cli" make-demo "$work/demo.1CD" >/dev/null
"$cli" report "$work/demo.1CD" --format html -o "$work/demo.html"; pages+=("$work/demo.html")
"$cli" report "$work/demo.1CD" --format html --free -o "$work/demo-free.html"; pages+=("$work/demo-free.html")
"$cli" report "$work/demo.1CD" --format html --tables -o "$work/demo-tables.html"; pages+=("$work/demo-tables.html")
if [ -x "$build/bin/make-hostile-db" ]; then
  "$build/bin/make-hostile-db" "$work/hostile.1CD"
  "$cli" report "$work/hostile.1CD" --format html -o "$work/hostile.html"; pages+=("$work/hostile.html")
  "$cli" diff "$work/demo.1CD" "$work/hostile.1CD" --format html -o "$work/diff-hostile.html"; pages+=("$work/diff-hostile.html")
fi
"$cli" report "$work/demo.1CD" --json -o "$work/demo.json"
"$cli" diff "$work/demo.json" "$work/demo.1CD" --format html -o "$work/diff-same.html"; pages+=("$work/diff-same.html")
realdb=${MORVANE_REALDB_DIR:-$top/../shared/realdb}
real=()
[ -d "$realdb" ] && for f in "$realdb"/*.1CD; do [ -f "$f" ] && real+=("$f"); done
if [ ${#real[@]} -eq 0 ]; then
  echo "no real sample databases in $realdb: their pages skipped"
else
  for f in "${real[@]}"; do
    n=$(basename "$f" .1CD)
    "$cli" report "$f" --format html -o "$work/real-$n.html"; pages+=("$work/real-$n.html")
  done
  [ ${#real[@]} -ge 2 ] && { "$cli" diff "${real[0]}" "${real[1]}" --format html -o "$work/diff-real.html"; pages+=("$work/diff-real.html"); }
fi

"$validator" --formatter stylish "${pages[@]}"
echo "html-validate: all ${#pages[@]} pages valid"

for page in "${pages[@]}"; do
  name=$(basename "$page" .html)
  # The page driven: the script is appended to a copy, the DOM dumped.
  { cat "$page"; printf '<script>\n'; cat "$top/tests/e2e/drive-page.js"; printf '</script>\n'; } > "$work/$name.driven.html"
  timeout 120 "${browser[@]}" --virtual-time-budget=10000 --dump-dom "file://$work/$name.driven.html" \
    > "$work/$name.dom" 2>/dev/null
  timeout 120 "${browser[@]}" --no-pdf-header-footer --print-to-pdf="$work/$name.pdf" "file://$page" >/dev/null 2>&1
  pdftotext "$work/$name.pdf" "$work/$name.pdf.txt"
  python3 - "$page" "$work/$name.dom" "$work/$name.pdf.txt" <<'PY'
import html, json, re, sys
page, dom, first = sys.argv[1:]
name = page.rsplit("/", 1)[-1]
text = open(dom, encoding="utf-8").read()
m = re.search(r'data-e2e="([^"]*)"', text)
assert m, (name, "the driving script left no result")
r = json.loads(html.unescape(m[1]))
assert not r["errors"], (name, r["errors"])
if r["groups"]:
    assert r["foldedAtStart"] == r["groups"] == r["buttons"], (name, r)
    assert r["unfoldedShowsChildren"] and r["foldedAgainHidesThem"], (name, r)
assert r["sortedDescending"] and r["sortedAscending"] and r["sortedByName"], (name, r)
assert r["filterKeepsTarget"] and r["filterShowsOnlyMatches"] and r["clearedShowsAllBodies"], (name, r)
# Printed: the rows' table fits the page's width, so its last column's
# title is on the page where its first column's title is (page 1 for a
# report; a comparison's file lines may fill its first page).
source = open(page, encoding="utf-8").read()
table = source[source.index("<thead data-tree"):]  # the rows' table, not the file's lines or the kinds
titles = [html.unescape(t) for t in re.findall(r"<th [^>]*>([^<]*)</th>", table[: table.index("</thead>")])]
pages = [set(re.sub(r"-\s+", "-", p).split()) for p in open(first, encoding="utf-8").read().split("\f")]
start = next(i for i, words in enumerate(pages) if all(w in words for w in titles[0].split()))
last = titles[-1]
missing = [w for w in last.split() if w not in pages[start]]
assert not missing, (name, f"last column not on printed page {start + 1}", last)
if "<h1" in source and "Сравнение" not in source[:source.index("<thead data-tree")]:
    assert start == 0, (name, "the table does not start on page 1")
print(f"{name}: {r['groups']} groups fold and unfold, sorted both ways and by name, "
      f"filter '{r['filterWord'][:30]}' shows {r['filterShows']} rows; printed page {start + 1} shows '{last}'")
PY
done
echo "browser checks passed"
