#!/usr/bin/env bash
# End-to-end check of the exports in their real readers (run by .ci/run when
# the readers install): LibreOffice converts the workbook and the RTF
# document to PDF, every page must show every column title (the table fits
# the page, the header row repeats), and every figure of the JSON report must
# stand whole in the PDF's text (tests/e2e/figures-in-pdf.py), for the demo,
# a database with hostile names and each real sample; LibreOffice opens the CSV with its default options and must read
# back the Cyrillic and the figures as numbers; the HTML page must validate
# as HTML5 (html-validate from npm, installed into the build folder).
#   tests/e2e/office-roundtrip.sh [BUILD-DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
cli=$build/bin/morvane-cli
[ -x "$cli" ] || { echo "no $cli: build first"; exit 2; }

. "$(dirname "$0")/readers.sh"
need_packages "office checks" soffice=libreoffice-calc-nogui,libreoffice-writer-nogui pdftotext=poppler-utils npm=npm
need_validator "office checks" "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/1Cv8.1CD
"$cli" make-demo "$db" >/dev/null
"$cli" report "$db" --json > "$work/report.json"
"$cli" report "$db" --format xlsx -o "$work/Book.xlsx"
"$cli" report "$db" --format xlsx --tables -o "$work/Flat.xlsx"
"$cli" report "$db" --format rtf -o "$work/Doc.rtf"
"$cli" report "$db" --format rtf --free -o "$work/Free.rtf"
"$cli" report "$db" --format csv -o "$work/Export.csv"
"$cli" report "$db" --format html -o "$work/Export.html"

office() { timeout 180 soffice -env:UserInstallation=file://$work/profile --headless --convert-to "$@" --outdir "$work/out" >/dev/null 2>&1; }
mkdir -p "$work/out"
office csv:"Text - txt - csv (StarCalc)":44,34,76 "$work/Book.xlsx"
office txt:Text "$work/Doc.rtf"
for f in Book.xlsx Flat.xlsx Doc.rtf Free.rtf; do office pdf "$work/$f"; done
# The CSV opened in LibreOffice with its default options. Opening a CSV file,
# Calc's import dialog takes the character set from the byte-order mark
# (UTF-8 here) and a comma as the separator: those options, given as they are
# ("44,34,76"), stand for a user who presses OK. Opened through the API with
# no options at all, LibreOffice takes Windows-1252 whatever the file says,
# which no UTF-8 file survives: that reading is shown, and its figures must
# still be numbers.
cp "$work/Export.csv" "$work/Opened.csv"
cp "$work/Export.csv" "$work/Api.csv"
office xlsx --infilter="Text - txt - csv (StarCalc)":44,34,76 "$work/Opened.csv"
office xlsx "$work/Api.csv"
for f in Book Flat Doc Free; do
  pages=$(pdfinfo "$work/out/$f.pdf" | awk '/^Pages:/ {print $2}')
  for ((p = 1; p <= pages; p++)); do pdftotext -f $p -l $p "$work/out/$f.pdf" "$work/out/$f.page$p.txt"; done
  pdftotext "$work/out/$f.pdf" "$work/out/$f.txt.raw"
  echo "$f.pdf: $pages pages"
done

python3 - "$work" <<'PY'
import csv, glob, json, os, re, sys, zipfile
work = sys.argv[1]
out = os.path.join(work, "out")
report = json.load(open(os.path.join(work, "report.json"), encoding="utf-8"))
top = report["rows"][0]
child = top["children"][0]

# The workbook read back through LibreOffice, as before.
rows = list(csv.reader(open(os.path.join(out, "Book.csv"), encoding="utf-8")))
print("xlsx -> csv:", len(rows), "rows; header:", rows[0][:4])
assert rows[0][0] == "Таблица" and "Объект 1С" in rows[0], rows[0]
first = rows[1]
assert first[0] == top["table"] and first[2] == top["object"], first
numbers = [c for c in first[3:] if c.strip()]
assert int(numbers[0].replace("\u00a0", "").replace(" ", "").replace(",", "")) == top["total"], numbers
assert rows[2][1] == child["table"], rows[2]
# A long name may carry zero-width spaces where it is allowed to wrap.
text = open(os.path.join(out, "Doc.txt"), encoding="utf-8", errors="replace").read().replace("\u200b", "")
for needle in ("Таблица", top["table"], top["object"], "Всего"):
    assert needle in text, needle
print("rtf -> txt:", len(text), "characters; holds", top["table"], "and", top["object"])

# Every page of each PDF shows every column title (titles may wrap at their
# spaces and after a hyphen, so each word of a title is looked for in the
# page's text, a hyphen's line break taken out).
titles = ["Таблица", "Объект 1С", "Всего", "Размер данных", "Размер индексов", "Размер блобов",
          "Размер удал-х", "Кол-во удал-х", "Кол-во записей", "Размер записи"]
for name, extra in (("Book", []), ("Flat", []), ("Doc", []), ("Free", ["Свободно"])):
    pages = sorted(glob.glob(os.path.join(out, name + ".page*.txt")), key=lambda p: int(re.search(r"page(\d+)", p)[1]))
    assert pages, name
    # LibreOffice (7.4) does not read RTF's repeated header rows (\trhdr, which
    # Word honours): for the document only the first page must show them.
    if name in ("Doc", "Free"):
        pages = pages[:1]
    # A workbook prints its second sheet, "Файл" (the summary), last.
    if name in ("Book", "Flat"):
        summary = [p for p in pages if "Время анализа" in open(p, encoding="utf-8").read()]
        assert summary == pages[-1:], (name, "summary sheet", summary)
        assert "Размер файла" in open(summary[0], encoding="utf-8").read(), (name, "no summary")
        pages = pages[:-1]
    for page in pages:
        words = set(re.sub(r"-\s+", "-", open(page, encoding="utf-8").read()).split())
        missing = [t for t in titles + extra if not all(w in words for w in t.split())]
        assert not missing, (name, os.path.basename(page), missing)
    print(f"{name}.pdf: every column title on each of its {len(pages)} table page(s)")
first_page = open(os.path.join(out, "Doc.page1.txt"), encoding="utf-8").read()
assert top["table"] in first_page, "the first row's table name is not on page 1"
# Names wrap only after "." and "_": no word of the PDF's text is the start
# of a name cut inside one of its parts (a word may be a whole name, end
# with "." or "_" where the name goes on in the next line, or be a whole
# part, as "Константы" in the purpose "Константы (общая таблица)").
names = set()
def walk(rows):
    for r in rows:
        names.add(r["table"])
        if r["object"]:
            names.add(r["object"])
        walk(r.get("children", []))
walk(report["rows"])
words = set(open(os.path.join(out, "Doc.txt.raw"), encoding="utf-8").read().replace("\u200b", "").split())
broken = sorted({(w, n) for n in names for w in words
                 if n.startswith(w) and len(w) < len(n) and w[-1] not in "._" and n[len(w)] not in "._"
                 and w not in names})
assert not broken, ("names broken inside a part in the RTF's PDF", broken[:5])
print(f"rtf: none of the {len(names)} table and object names broken inside a part")
# The file-level summary is in the document.
rtf_text = "".join(open(p, encoding="utf-8").read() for p in glob.glob(os.path.join(out, "Doc.page*.txt")))
assert "Размер файла" in rtf_text, "no summary in the RTF"
print("rtf: summary present")

# The CSV as LibreOffice opens it.
def opened(name):
    book = zipfile.ZipFile(os.path.join(out, name))
    shared = [re.sub(r"<[^>]+>", "", si) for si in re.findall(r"<si>(.*?)</si>", book.read("xl/sharedStrings.xml").decode())]
    sheet = book.read("xl/worksheets/sheet1.xml").decode()
    cells = {}
    for ref, attrs, value in re.findall(r'<c r="([A-Z]+\d+)"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>', sheet):
        cells[ref] = ("s", shared[int(value)]) if 't="s"' in attrs else ("n", value)
    return cells
cells = opened("Opened.xlsx")
# "Всего" stands after the name columns and "Назначение": its cell found by its title.
at = next(ref[:-1] for ref, v in cells.items() if ref.endswith("1") and ref[:-1].isalpha() and v == ("s", "Всего"))
api = opened("Api.xlsx")
assert api.get(at + "2", ("", ""))[0] == "n" and int(float(api[at + "2"][1])) == top["total"], api.get(at + "2")
print("csv through the API without options: A1 reads", repr(api["A1"][1]), "(Windows-1252); total", int(float(api[at + "2"][1])), "as a number")
assert cells.get("A1") == ("s", "Таблица"), cells.get("A1")
assert cells.get("C1") == ("s", "Объект 1С"), cells.get("C1")
assert cells.get("A2") == ("s", top["table"]), cells.get("A2")
assert cells.get("C2") == ("s", top["object"]), cells.get("C2")
kind, total = cells.get(at + "2")
assert kind == "n" and int(float(total)) == top["total"], cells.get(at + "2")
print("csv opened with the import dialog's defaults (UTF-8 from the BOM, comma):", cells["A1"][1], "/", cells["C2"][1], "/ total", int(float(total)), "as a number")
print("office round trip: ok")
PY

# Every figure whole in the document's and the workbook's PDF.
python3 "$top/tests/e2e/figures-in-pdf.py" "$work/report.json" "$work/out/Doc.pdf" "$work/out/Book.pdf"
# The same for a database whose names are made to break the formats.
if [ -x "$build/bin/make-hostile-db" ]; then
  mkdir -p "$work/hostile"
  "$build/bin/make-hostile-db" "$work/hostile/hostile.1CD"
  "$cli" report "$work/hostile/hostile.1CD" --json -o "$work/hostile/hostile.json"
  "$cli" report "$work/hostile/hostile.1CD" --format rtf -o "$work/hostile/hostile.doc.rtf"
  "$cli" report "$work/hostile/hostile.1CD" --format xlsx -o "$work/hostile/hostile.book.xlsx"
  (cd "$work/hostile" && timeout 300 soffice -env:UserInstallation=file://$work/profile --headless --convert-to pdf \
     ./hostile.doc.rtf ./hostile.book.xlsx >/dev/null 2>&1)
  python3 "$top/tests/e2e/figures-in-pdf.py" "$work/hostile/hostile.json" "$work/hostile/hostile.doc.pdf" \
    "$work/hostile/hostile.book.pdf"
  grep -q "script" <(pdftotext "$work/hostile/hostile.doc.pdf" -) || { echo "hostile names missing from the RTF"; exit 1; }
fi

# The HTML page, validated as HTML5 with the validator's recommended rules.
"$validator" --formatter stylish "$work/Export.html" && echo "html-validate: Export.html is valid HTML5"

# A workbook long enough for several printed pages (400 tables, from the
# benchmarks' database writer when it is built): the titles repeat on each.
if [ -x "$build/bin/make-big-db" ]; then
  "$build/bin/make-big-db" "$work/tall.1CD" --tables 400 --records 4000 --config-objects 200 --config-mb 0 >/dev/null
  "$cli" report "$work/tall.1CD" --format xlsx -o "$work/Tall.xlsx"
  office pdf "$work/Tall.xlsx"
  python3 - "$work/out/Tall.pdf" <<'PY'
import re, subprocess, sys
pdf = sys.argv[1]
n = int(re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout)[1])
titles = ["Таблица", "Объект 1С", "Всего", "Размер данных", "Размер индексов", "Размер блобов",
          "Размер удал-х", "Кол-во удал-х", "Кол-во записей", "Размер записи"]
assert n > 2, n
for p in range(1, n):  # the last page is the "Файл" sheet
    words = set(re.sub(r"-\s+", "-", subprocess.run(["pdftotext", "-f", str(p), "-l", str(p), pdf, "-"],
                                                     capture_output=True, text=True).stdout).split())
    missing = [t for t in titles if not all(w in words for w in t.split())]
    assert not missing, ("Tall.pdf page", p, missing)
print(f"Tall.pdf: the titles repeat on all {n - 1} table pages, one page wide")
PY
fi

# The real sample databases, when they are there: the same page checks on
# their names and sizes, and their pages validated.
realdb=${MORVANE_REALDB_DIR:-$top/../shared/realdb}
samples=()
[ -d "$realdb" ] && for f in "$realdb"/*.1CD; do [ -f "$f" ] && samples+=("$f"); done
if [ ${#samples[@]} -eq 0 ]; then
  echo "no real sample databases in $realdb: skipped"
else
  mkdir -p "$work/real"
  for f in "${samples[@]}"; do
    n=$(basename "$f" .1CD)
    "$cli" report "$f" --format rtf -o "$work/real/$n.doc.rtf"
    "$cli" report "$f" --format xlsx -o "$work/real/$n.book.xlsx"
    "$cli" report "$f" --format html -o "$work/real/$n.html"
    "$cli" report "$f" --json -o "$work/real/$n.json"
  done
  (cd "$work/real" && timeout 600 soffice -env:UserInstallation=file://$work/profile --headless --convert-to pdf --outdir "$work/real/pdf" ./*.rtf ./*.xlsx >/dev/null 2>&1) || true
  "$validator" --formatter stylish "$work"/real/*.html && echo "html-validate: ${#samples[@]} real-sample pages are valid HTML5"
  for f in "${samples[@]}"; do
    n=$(basename "$f" .1CD)
    python3 "$top/tests/e2e/figures-in-pdf.py" "$work/real/$n.json" "$work/real/pdf/$n.doc.pdf" "$work/real/pdf/$n.book.pdf"
  done
  python3 - "$work/real" <<'PY'
import glob, os, re, subprocess, sys
real = sys.argv[1]
titles = ["Таблица", "Объект 1С", "Всего", "Размер данных", "Размер индексов", "Размер блобов",
          "Размер удал-х", "Кол-во удал-х", "Кол-во записей", "Размер записи"]
def pages(pdf):
    n = int(re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout)[1])
    return [subprocess.run(["pdftotext", "-f", str(p), "-l", str(p), pdf, "-"], capture_output=True, text=True).stdout
            for p in range(1, n + 1)]
def shows_titles(text):
    words = set(re.sub(r"-\s+", "-", text).split())
    return [t for t in titles if not all(w in words for w in t.split())]
for rtf in sorted(glob.glob(os.path.join(real, "*.doc.rtf"))):
    name = os.path.basename(rtf)[:-len(".doc.rtf")]
    doc = pages(os.path.join(real, "pdf", name + ".doc.pdf"))
    assert not shows_titles(doc[0]), (name, "rtf page 1", shows_titles(doc[0]))
    book = pages(os.path.join(real, "pdf", name + ".book.pdf"))
    # The "Файл" sheet prints last; with the advice it may take more than a page.
    summary = [i for i, page in enumerate(book) if "Время анализа" in page]
    assert summary and summary[0] > 0, (name, "no summary sheet after the table")
    table = book[:summary[0]]
    for i, page in enumerate(table, 1):
        assert not shows_titles(page), (name, "xlsx page", i, shows_titles(page))
    print(f"real {name}: rtf page 1 of {len(doc)} and all {len(table)} workbook table page(s) show every column title")
PY
fi
echo "all e2e checks passed"
