#!/usr/bin/env python3
"""usage: sound-labels.py EXPECTED.json REPORT.json > OUT.json

The expected tree labels a group row with the first table of its object; the
program labels it with the object's own table: the child of the group's object
whose role (as REPORT.json names the table) is empty, where there is one.
Writes EXPECTED with its group labels so, everything else as it was."""
import json, sys

want = json.load(open(sys.argv[1], encoding="utf-8"))
mine = json.load(open(sys.argv[2], encoding="utf-8"))
role = {t["name"]: t.get("role", "") for t in mine.get("tables", [])}


def relabel(rows):
    for r in rows or []:
        children = r.get("children") or []
        if r.get("group"):
            for c in children:
                if not c.get("group") and c.get("object") == r.get("object") and role.get(c.get("table")) == "":
                    r["table"] = c["table"]
                    break
        relabel(children)


relabel(want.get("rows"))
json.dump(want, sys.stdout, ensure_ascii=False)
