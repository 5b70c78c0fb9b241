#!/usr/bin/env bash
# usage: check-svg.sh MORVANE-CLI
# The treemap picture from the command line: well-formed XML, one <rect> per
# table with a size in the measure, the rectangles tiling the map, the same
# picture inside the HTML page, and the measure option's errors.
set -u
cli=$1
. "$(dirname "$0")/contract.sh"

check make-demo 0 "$cli" make-demo "$tmp/demo.1CD"
check json 0 "$cli" report "$tmp/demo.1CD" --json -o "$tmp/r.json"
check svg 0 "$cli" report "$tmp/demo.1CD" --format svg -o "$tmp/total.svg"
check svg-stdout 0 "$cli" report "$tmp/demo.1CD" --format=svg --measure blob
cp "$tmp/out" "$tmp/blob.svg"
check svg-disk 0 "$cli" report "$tmp/demo.1CD" --format svg --measure=disk -o "$tmp/disk.svg"
check html 0 "$cli" report "$tmp/demo.1CD" --format html -o "$tmp/r.html"
check unknown-measure 2 "$cli" report "$tmp/demo.1CD" --format svg --measure pages
check measure-without-value 2 "$cli" report "$tmp/demo.1CD" --measure
printf 'this is not a database' > "$tmp/text.1CD"
check svg-not-a-database 1 "$cli" report "$tmp/text.1CD" --format svg -o "$tmp/bad.svg"
[ -e "$tmp/bad.svg" ] && { echo "FAIL a picture written for a file that is not a database"; fail=1; }

python3 - "$tmp" <<'PY' || fail=1
import json, re, sys, xml.etree.ElementTree as ET
tmp = sys.argv[1]
NS = "{http://www.w3.org/2000/svg}"
report = json.load(open(f"{tmp}/r.json", encoding="utf-8"))

def leaves(rows):
    for r in rows:
        if r["children"]:
            yield from leaves(r["children"])
        else:
            yield r

tables = list(leaves(report["rows"]))

def check_svg(name, root, expected_rects):
    rects = root.findall(f".//{NS}rect")
    assert len(rects) == expected_rects, (name, len(rects), expected_rects)
    width = float(root.get("width"))
    area = sum(float(r.get("width")) * float(r.get("height")) for r in rects)
    if rects:
        # The map is 720 high under a 56-pixel header: the rectangles tile it
        # up to the rounding of their coordinates.
        assert abs(area - width * 720) <= 0.01 * len(rects) + 1, (name, area)
        for r in rects:
            title = r.find(f"{NS}title")
            assert title is not None and "Таблица: " in title.text, name
            assert 56 - 1e-6 <= float(r.get("y")) and float(r.get("y")) + float(r.get("height")) <= 776 + 0.01
    else:
        assert any("Нечего показать" in (t.text or "") for t in root.iter(f"{NS}text")), name
    print(f"ok {name}: {len(rects)} rectangles")

check_svg("svg-total", ET.parse(f"{tmp}/total.svg").getroot(), sum(1 for t in tables if t["total"] > 0))
check_svg("svg-blob", ET.parse(f"{tmp}/blob.svg").getroot(), sum(1 for t in tables if t["blob"] > 0))
disk = ET.parse(f"{tmp}/disk.svg").getroot()
assert len(disk.findall(f".//{NS}rect")) <= len(tables)
print("ok svg-disk well-formed")

html = open(f"{tmp}/r.html", encoding="utf-8").read()
assert html.count("<svg") == 1 and html.index("<svg") < html.index("<table"), "picture above the table"
fragment = html[html.index("<svg"):html.index("</svg>") + 6]
check_svg("html-picture", ET.fromstring(fragment), sum(1 for t in tables if t["total"] > 0))
assert "<?xml" not in html
PY
exit $fail
