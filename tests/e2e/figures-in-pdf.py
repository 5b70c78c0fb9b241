#!/usr/bin/env python3
"""Every figure of a JSON report is found whole in the text of a PDF made
from one of its exports, and every column title's words are on its first page.
  figures-in-pdf.py REPORT.json EXPORT.pdf [EXPORT.pdf ...]
A figure is whole when its digits stand together on one line: thousands
separated by a non-breaking space, a space or a comma (as the reader's
locale draws "#,##0") are taken out first; a figure broken over two lines,
or cut to "###" in a narrow cell, is not found."""
import json
import re
import subprocess
import sys

KEYS = ("total", "data_size", "index_size", "blob_size", "deleted_size", "deleted_count", "record_count",
        "record_length", "disk_bytes")
TITLES = ["Таблица", "Объект 1С", "Всего", "Размер данных", "Размер индексов", "Размер блобов", "Размер удал-х",
          "Кол-во удал-х", "Кол-во записей", "Размер записи"]


def figures(report):
    out = set()

    def walk(rows):
        for r in rows:
            for k in KEYS:
                if isinstance(r.get(k), int):
                    out.add(r[k])
            walk(r.get("children", []))

    walk(report["rows"])
    return out


def numbers_in(text):
    found = set()
    for line in text.splitlines():
        joined = re.sub(r"(?<=\d)[\u00a0\u202f ,](?=\d{3}(?!\d))", "", line)
        found.update(int(t) for t in re.findall(r"(?<![\d.,])\d+(?![\d.,]\d)", joined))
    return found


report = json.load(open(sys.argv[1], encoding="utf-8"))
wanted = figures(report)
for pdf in sys.argv[2:]:
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
    missing = sorted(wanted - numbers_in(text))
    assert not missing, (pdf, f"{len(missing)} figures not found whole", missing[:10])
    first = subprocess.run(["pdftotext", "-f", "1", "-l", "1", pdf, "-"], capture_output=True, text=True,
                           check=True).stdout
    words = set(re.sub(r"-\s+", "-", first).split())
    broken = [t for t in TITLES if not all(w in words for w in t.split())]
    assert not broken, (pdf, "titles broken or missing on page 1", broken)
    print(f"{pdf.rsplit('/', 1)[-1]}: all {len(wanted)} figures whole, every title whole on page 1")
