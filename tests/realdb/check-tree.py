#!/usr/bin/env python3
"""usage: check-tree.py MORVANE-CLI REALDB-DIR

On every sample database, the result tree of the JSON report: every tabular
section ("_VT" table) whose owner's table has an object lies inside the group
of that object; every group row is labelled with a child of its own object
without a role (when it has one), and carries the sums of the rows right below
it, at every level. Exit 77 when the samples are absent."""
import glob, json, os, subprocess, sys

FIGURES = ["total", "data", "index", "blob", "deleted_size", "deleted_count", "records", "free", "pages", "disk_bytes"]

cli, realdb = sys.argv[1], sys.argv[2]
dbs = sorted(glob.glob(os.path.join(realdb, "*.1CD")))
if not dbs:
    print(f"real sample databases not found at {realdb}: skipped")
    sys.exit(77)
failed = False
for db in dbs:
    name = os.path.basename(db)[:-4]
    run = subprocess.run([cli, "report", db, "--json"], capture_output=True, text=True)
    if run.returncode != 0:
        print(f"{name}: report failed: {run.stderr.strip()}")
        failed = True
        continue
    report = json.loads(run.stdout)
    bad = []
    object_of = {t["name"].lower(): t.get("object") or "" for t in report["tables"]}
    groups_above = {}  # table name -> objects of the groups it lies in
    sections = 0

    def walk(rows, above):
        for r in rows:
            children = r.get("children") or []
            if r.get("group"):
                for key in FIGURES:
                    if r[key] != sum(c[key] for c in children):
                        bad.append(f"group {r['table']}: {key} {r[key]} is not the sum of its rows")
                own = [c for c in children if not c.get("group") and c["object"] == r["object"] and c["role"] == ""]
                if own and r["table"] not in [c["table"] for c in own]:
                    bad.append(f"group {r['object']} labelled {r['table']}, not its own table {own[0]['table']}")
                walk(children, above + [r["object"]])
            else:
                groups_above.setdefault(r["table"], above)

    walk(report["rows"], [])
    for t in report["tables"]:
        table = t["name"]
        at = table.find("_VT")
        if at <= 0:
            continue
        owner = object_of.get(table[:at].lower(), "")
        if not owner:
            continue
        sections += 1
        if owner not in groups_above.get(table, []):
            bad.append(f"{table}: not inside the group of its owner {owner}")
    for line in bad[:10]:
        print(f"{name}: {line}")
    failed = failed or bool(bad)
    print(f"{name}: {'MISMATCH' if bad else 'tree sound'} ({sections} tabular sections with a named owner)")
sys.exit(1 if failed else 0)
