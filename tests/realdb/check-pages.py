#!/usr/bin/env python3
"""usage: check-pages.py MORVANE-CLI REALDB-DIR

On every sample database, with and without the deleted-record scan: each
table's pages and disk_bytes equal the independent page ownership in
expected/NAME.pages.json, the file's parts add up to its size to the byte,
the root, the header with the free-page bookkeeping and the free pages take
the pages the ownership gives them, every table has an object name or a
purpose, and the shared constants and register tables name what they hold. Exit 77 when the samples are absent."""
import glob, json, os, subprocess, sys

cli, realdb = sys.argv[1], sys.argv[2]
dbs = sorted(glob.glob(os.path.join(realdb, "*.1CD")))
if not dbs:
    print(f"real sample databases not found at {realdb}: skipped")
    sys.exit(77)
failed = False
for db in dbs:
    name = os.path.basename(db)[:-4]
    path = os.path.join(realdb, "expected", name + ".pages.json")
    if not os.path.exists(path):
        continue
    want = json.load(open(path, encoding="utf-8"))
    for flags in ([], ["--no-deleted"]):
        run = subprocess.run([cli, "report", db, "--json"] + flags, capture_output=True, text=True)
        bad = []
        if run.returncode != 0:
            bad.append(f"report failed: {run.stderr.strip()}")
        else:
            got = json.loads(run.stdout)
            P = want["page_size"]
            if [t["name"] for t in got["tables"]] != [t["name"] for t in want["tables"]]:
                bad.append("table list differs")
            for t, w in zip(got["tables"], want["tables"]):
                if (t["pages"], t["disk_bytes"]) != (w["pages"], w["disk_bytes"]):
                    bad.append(f"{t['name']}: pages {t['pages']} disk {t['disk_bytes']}, want {w['pages']} {w['disk_bytes']}")
                if not (t["object"] or t["owner"] or t["purpose"]):
                    bad.append(f"{t['name']}: neither an object name nor a purpose")
                # The shared tables that name what they hold do so where the
                # configuration is in the file.
                if t["name"].lower() in ("_consts", "_accumrgopt", "_accumrgaggdims") and not name.endswith("noconfig"):
                    if not t["holds"]:
                        bad.append(f"{t['name']}: names nothing it holds")
            space = got["space"]
            parts = {p["name"]: p["bytes"] for p in space["parts"]}
            if sum(parts.values()) != want["file_bytes"] or space["file_bytes"] != want["file_bytes"]:
                bad.append(f"parts add up to {sum(parts.values())}, file {want['file_bytes']}")
            checks = [("Корневой объект", want["root_pages"]),
                      ("Заголовок файла и учёт свободных страниц", 1 + want["free_list_pages"]),
                      ("Свободные страницы", want["free_pages"]),
                      ("Страницы без владельца", 0),
                      ("Неполная страница в конце файла", 0)]
            for part, pages in checks:
                if parts.get(part) != pages * P:
                    bad.append(f"{part}: {parts.get(part)} bytes, want {pages * P}")
            tables = sum(t["disk_bytes"] for t in got["tables"])
            if tables != space["platform_disk_bytes"] + space["configuration_disk_bytes"]:
                bad.append("platform + configuration disk bytes differ from the tables' sum")
            if tables + (want["root_pages"] + 1 + want["free_list_pages"] + want["free_pages"]) * P != want["file_bytes"]:
                bad.append("tables + root + bookkeeping + free pages differ from the file size")
        label = name + (" " + " ".join(flags) if flags else "")
        print(f"{label}: {'ok' if not bad else 'MISMATCH'}")
        for line in bad[:10]:
            print("  " + line)
        failed = failed or bool(bad)
sys.exit(1 if failed else 0)
