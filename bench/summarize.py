#!/usr/bin/env python3
"""Turns the measurements of bench/run.sh into BENCHMARKS.md.

usage: summarize.py WORKDIR REPORT [--pass1 | --short]

With --pass1 nothing is written: the names of the timed measurements that
miss their target are printed, one a line, so that run.sh can profile them.
With --short the report holds the timings only, without targets (the short
form of run.sh, on small databases).
"""
import json
import os
import sys

MB = 1000 * 1000


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def read(path, default=""):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return default


def pairs(text):
    out = {}
    for line in text.splitlines():
        key, _, value = line.partition(" ")
        if key:
            out[key] = value.strip()
    return out


def timings(work):
    out = {}
    for name in ("big", "config10k", "e20k", "diff", "naive"):
        path = os.path.join(work, name + ".json")
        if os.path.exists(path):
            for r in load(path)["results"]:
                out[r["command"]] = r
    return out


def sort_results(work):
    out = {}
    for name in ("sort", "sort-qt", "sort-model"):
        path = os.path.join(work, name + ".json")
        if os.path.exists(path):
            for b in load(path)["benchmarks"]:
                # The median of the repetitions when there are several.
                if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                    continue
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
                name = b.get("run_name", b["name"])
                out[name] = {"ms": b["real_time"] * scale, "error": b.get("error_occurred", False),
                             "message": b.get("error_message", ""), "rows": b.get("rows")}
    return out


def treemap_results(work):
    path = os.path.join(work, "treemap.json")
    return load(path) if os.path.exists(path) else None


def treemap_section(work):
    """The treemap's figures, or nothing when treemap-bench did not run."""
    r = treemap_results(work)
    if not r:
        return []
    return [
        f"The treemap of the {r['tables']:,} tables of the 20,000-table database "
        f"(`make-big-db FILE --preset huge-config --config-objects 15000`), {r['width']} × {r['height']} pixels, "
        f"median and slowest of {r['runs']} runs after one untimed run (`treemap-bench`):\n",
        "| Step | Median | Slowest |\n|---|---|---|",
        f"| squarified layout of the whole picture | {r['layout_ms']:.2f} ms | {r['layout_max_ms']:.2f} ms |",
        f"| drawing the whole picture into the view's image | {r['draw_ms']:.2f} ms | {r['draw_max_ms']:.2f} ms |",
        f"| a resize: layout and drawing again | {r['relayout_draw_ms']:.2f} ms | |",
        f"| one frame once drawn (image copied, highlight over it) | {r['frame_ms']:.2f} ms | {r['frame_max_ms']:.2f} ms |",
        f"| building the kinds -> objects -> tables hierarchy (once per run) | {r['build_ms']:.2f} ms | |",
        "",
        f"Aspect ratios of the tables' rectangles (longer side over shorter): median {r['aspect_median']:.2f}, "
        f"90th percentile {r['aspect_p90']:.2f}, 99th {r['aspect_p99']:.2f}, worst {r['aspect_worst']:.1f} "
        "(the last slivers of a row of tiny tables, far below a pixel).",
        "",
    ]


def first_rows(work, name="first-rows"):
    """first-rows lines: name median min max (milliseconds)."""
    out = {}
    for line in read(os.path.join(work, name + ".out")).splitlines():
        parts = line.split()
        if len(parts) == 4:
            out[parts[0]] = [float(x) for x in parts[1:]]
        elif len(parts) == 2:
            out[parts[0]] = parts[1]
    return out


def scaling(work):
    """The full analysis by thread count: [(threads, result)]."""
    path = os.path.join(work, "scale.json")
    if not os.path.exists(path):
        return []
    out = []
    for r in load(path)["results"]:
        threads = int((r.get("parameters") or {}).get("threads", 0))
        out.append((threads, r))
    return out


def cpu(r):
    """Mean CPU time (user and system) of a hyperfine result, in seconds."""
    return (r.get("user") or 0) + (r.get("system") or 0)


def cancel_sweep(work, name="cancel"):
    """cancel-sweep's lines: [(at_ms, step, ended_ms)], the whole run's length."""
    stops, run = [], None
    for line in read(os.path.join(work, name + ".out")).splitlines():
        parts = line.split()
        if parts[:1] == ["run_ms"]:
            run = float(parts[1])
        elif parts[:1] == ["stop"] and parts[-1] != "finished-first":
            stops.append((float(parts[1]), " ".join(parts[2:-1]), float(parts[-1])))
    return stops, run


def ms(seconds):
    return f"{seconds * 1000:.0f} ms" if seconds < 10 else f"{seconds:.1f} s"


class Targets:
    def __init__(self):
        self.rows = []
        self.missed = []

    def add(self, what, figure, target, met, key=None, by=""):
        self.rows.append((what, figure, target, met, by))
        if not met and key:
            self.missed.append(key)


def evaluate(work):
    t = timings(work)
    mean = {k: v["mean"] for k, v in t.items()}
    s = Targets()
    if {"cat", "full"} <= mean.keys():
        r = mean["full"] / mean["cat"]
        s.add("full analysis with the deleted-record scan / `cat FILE > /dev/null`", f"{r:.2f} ×", "≤ 0.3 ×",
              r <= 0.3, "full", f"{r / 0.3:.1f} × over" if r > 0.3 else "")
    if {"cat", "fields"} <= mean.keys():
        r = mean["fields"] / mean["cat"]
        s.add("full analysis with per-field figures (`report --json --fields`) / `cat FILE > /dev/null`",
              f"{r:.2f} ×", "≤ 1.3 ×", r <= 1.3, "fields", f"{r / 1.3:.1f} × over" if r > 1.3 else "")
    if {"naive-scan", "full"} <= mean.keys():
        r = mean["naive-scan"] / mean["full"]
        s.add("naive-scan / full analysis (how much faster the analysis is)", f"{r:.0f} ×", "≥ 30 ×", r >= 30,
              "full", f"{30 / r:.1f} × short" if r < 30 else "")
    if {"cat", "no-deleted"} <= mean.keys():
        r = mean["no-deleted"] / mean["cat"]
        s.add("analysis with `--no-deleted` / `cat FILE > /dev/null`", f"{r:.2f} ×", "≤ 0.1 ×", r <= 0.1,
              "no-deleted", f"{r / 0.1:.1f} × over" if r > 0.1 else "")
    # The configuration against the unpacking of the same files on as many
    # threads as the analysis has: CPU time and wall time.
    for ref, cmd, db in (("inflate-mt", "config10k-no-deleted", "configuration of 10,000 objects"),
                         ("20k-inflate-mt", "20k-no-deleted", "20,000-table configuration (15,000 objects)")):
        if {ref, cmd} <= t.keys() and cpu(t[ref]) > 0:
            r = cpu(t[cmd]) / cpu(t[ref])
            s.add(f"{db}: CPU time of `report --no-deleted` / CPU time of inflate-all on the same threads",
                  f"{r:.2f} ×", "≤ 1.5 ×", r <= 1.5, cmd, f"{r / 1.5:.1f} × over" if r > 1.5 else "")
            r = mean[cmd] / mean[ref]
            s.add(f"{db}: wall time of `report --no-deleted` / wall time of inflate-all on the same threads",
                  f"{r:.2f} ×", "≤ 2 ×", r <= 2, cmd, f"{r / 2:.1f} × over" if r > 2 else "")
    if "diff" in mean:
        v = mean["diff"]
        s.add("`morvane-cli diff` of two saved reports of 20,261 tables, wall", f"{v * 1000:.0f} ms",
              "≤ 200 ms", v <= 0.2, None, f"{v / 0.2:.1f} × over" if v > 0.2 else "")
    for name, db in (("cancel", "the 20,000-table database"), ("cancel-big", "the 4 GiB database")):
        stops, _ = cancel_sweep(work, name)
        if stops:
            worst = max(stops, key=lambda x: x[2])
            s.add(f"a stop at any moment of a run on {db} until the run has ended (worst of {len(stops)}; "
                  f"in «{worst[1]}»)", f"{worst[2]:.0f} ms", "≤ 200 ms", worst[2] <= 200, None,
                  f"{worst[2] / 200:.1f} × over" if worst[2] > 200 else "")

    rss_full = read(os.path.join(work, "rss-full.txt")).strip()
    if rss_full:
        b = int(rss_full) * 1024
        s.add("peak memory of `morvane-cli report` on the 4 GiB database", f"{b / MB:.1f} MB", "≤ 100 MB",
              b <= 100 * MB, None, f"{b / (100 * MB):.1f} × over" if b > 100 * MB else "")
    rss_fields = read(os.path.join(work, "rss-fields.txt")).strip()
    if rss_fields:
        b = int(rss_fields) * 1024
        s.add("peak memory of `report --json --fields` on the 4 GiB database", f"{b / MB:.1f} MB", "≤ 100 MB",
              b <= 100 * MB, None, f"{b / (100 * MB):.1f} × over" if b > 100 * MB else "")
    rss_map = read(os.path.join(work, "rss-map.txt")).strip()
    pages = pairs(read(os.path.join(work, "map.out"))).get("pages")
    if rss_map and pages:
        b = int(rss_map) * 1024
        limit = 64 * MB + 8 * int(pages)
        s.add(f"peak memory of the page map's build ({int(pages):,} pages)", f"{b / MB:.1f} MB",
              f"≤ {limit / MB:.1f} MB (64 MB + 8 B/page)", b <= limit, None,
              f"{b / limit:.1f} × over" if b > limit else "")

    rss_cfg10k = read(os.path.join(work, "rss-config10k.txt")).strip()
    if rss_cfg10k:
        b = int(rss_cfg10k) * 1024
        s.add("peak memory of `report --no-deleted` on the 10,000-object database", f"{b / MB:.1f} MB", "≤ 150 MB",
              b <= 150 * MB, None, f"{b / (150 * MB):.1f} × over" if b > 150 * MB else "")
    for name, what, limit in (("rss-20k-json", "`report --json` on the 20,000-table database", 100),
                              ("rss-20k-fields", "`report --json --fields` on the 20,000-table database", 160),
                              ("rss-diff", "`diff` of two saved reports of 20,261 tables", 120),
                              ("rss-20k-text", "`report` (the text) on the 20,000-table database", 100),
                              ("rss-20k-csv", "`report --format csv` on the 20,000-table database", 100)):
        v = read(os.path.join(work, name + ".txt")).strip()
        if v:
            b = int(v) * 1024
            s.add(f"peak memory of {what}", f"{b / MB:.1f} MB", f"≤ {limit} MB", b <= limit * MB, None,
                  f"{b / (limit * MB):.1f} × over" if b > limit * MB else "")

    fr = first_rows(work, "first-rows-20k")
    if "peak_kb" in fr:
        b = int(fr["peak_kb"]) * 1024
        held = f"; {int(fr['held_kb']) * 1024 / MB:.1f} MB held with the rows shown" if "held_kb" in fr else ""
        s.add(f"desktop program: peak memory of a run on the 20,000-table database{held}", f"{b / MB:.1f} MB",
              "≤ 150 MB", b <= 150 * MB, None, f"{b / (150 * MB):.1f} × over" if b > 150 * MB else "")

    for name, db in (("first-rows", "the 4 GiB database"), ("first-rows-config10k", "the 10,000-object database")):
        fr = first_rows(work, name)
        if "longest_event_loop_gap_ms" in fr:
            v = fr["longest_event_loop_gap_ms"][2]
            s.add(f"desktop program: longest pause of the event loop during a run on {db} (worst run)",
                  f"{v:.0f} ms", "≤ 100 ms", v <= 100, None, f"{v / 100:.1f} × over" if v > 100 else "")
        if "cancel_ms" in fr:
            v = fr["cancel_ms"][2]
            s.add(f"desktop program: cancel half-way on {db} until the run has ended (worst run)", f"{v:.0f} ms",
                  "≤ 200 ms", v <= 200, None, f"{v / 200:.1f} × over" if v > 200 else "")

    sorts = sort_results(work)
    number = [v for k, v in sorts.items() if k in ("BM_SortByTotal", "BM_SortByRecords")]
    text = [v for k, v in sorts.items() if k in ("BM_SortByTableName", "BM_SortByObjectName")]
    if number:
        worst = max(v["ms"] for v in number)
        s.add("re-sort of the 20,000-row tree by a number column (slowest column)", f"{worst:.1f} ms", "≤ 30 ms",
              worst <= 30)
    if text:
        worst = max(v["ms"] for v in text)
        s.add("re-sort by a text column, byte order (slowest column)", f"{worst:.1f} ms", "≤ 150 ms", worst <= 150)
    qt = [v for k, v in sorts.items() if k.startswith("BM_Collator")]
    if qt:
        worst = max(v["ms"] for v in qt)
        s.add("re-sort by a text column, QCollator as the desktop program (slowest column)", f"{worst:.1f} ms",
              "≤ 150 ms", worst <= 150, None, f"{worst / 150:.1f} × over" if worst > 150 else "")
    model = {k: v for k, v in sorts.items() if k.startswith("BM_Model")}
    for k, what, limit in (("BM_ModelSortByTotal", "number", 30), ("BM_ModelSortByObjectName", "text", 150)):
        if k in model:
            v = model[k]["ms"]
            s.add(f"the desktop program's item model re-sorted by a {what} column (QCollator for text)",
                  f"{v:.1f} ms", f"≤ {limit} ms", v <= limit, None, f"{v / limit:.1f} × over" if v > limit else "")
    if sorts:
        rebuilt = [k for k, v in sorts.items() if v["error"]]
        what = "re-sorting keeps every node of the tree" + (" and never resets the model" if model else "")
        s.add(what, "kept" if not rebuilt else "REBUILT: " + ", ".join(f"{k} ({sorts[k]['message']})"
                                                                        for k in rebuilt), "kept", not rebuilt)
    tm = treemap_results(work)
    if tm:
        s.add(f"treemap of {tm['tables']:,} tables: squarified layout", f"{tm['layout_ms']:.1f} ms", "≤ 50 ms",
              tm["layout_ms"] <= 50)
        s.add("treemap: drawing the whole picture (median)", f"{tm['draw_ms']:.1f} ms", "≤ 16 ms",
              tm["draw_ms"] <= 16)
        s.add("treemap: one frame once drawn (median)", f"{tm['frame_ms']:.2f} ms", "≤ 16 ms", tm["frame_ms"] <= 16)
    return t, sorts, s


def checks(work):
    lines = []
    naive = pairs(read(os.path.join(work, "naive.out")))
    rep_path = os.path.join(work, "big-report.json")
    if naive and os.path.exists(rep_path):
        rep = load(rep_path)
        tables = rep["tables"]
        core = (sum(x["record_count"] for x in tables), sum(x["deleted_count"] for x in tables),
                sum(x["deleted_size"] for x in tables))
        base = (int(naive.get("slots", -1)), int(naive.get("deleted", -1)), int(naive.get("deleted_bytes", -1)))
        agree = "agree" if core == base else "DISAGREE"
        lines.append(f"- Slot counts {agree}: naive-scan counted {base[0]:,} slots, {base[1]:,} deleted "
                     f"({base[2]:,} bytes) with {int(naive.get('system_calls', 0)):,} system calls; the analysis "
                     f"counted {core[0]:,}, {core[1]:,} ({core[2]:,} bytes).")
        named = sum(1 for x in tables if x.get("object"))
        lines.append(f"- 4 GiB database: {named:,} of {len(tables):,} tables named by their configuration object.")
    cfg10k_path = os.path.join(work, "config10k-report.json")
    if os.path.exists(cfg10k_path):
        tables = load(cfg10k_path)["tables"]
        named = sum(1 for x in tables if x.get("object"))
        lines.append(f"- 10,000-object database: {named:,} of {len(tables):,} tables named by their configuration object.")
    rss_cfg10k = read(os.path.join(work, "rss-config10k.txt")).strip()
    if rss_cfg10k:
        lines.append(f"- Peak memory of `report --no-deleted` on the 10,000-object database: {int(rss_cfg10k) * 1024 / MB:.1f} MB.")
    return lines



def portable_commands(work):
    """The commands of the run with the machine's own folders written as
    $BUILD (the benchmark build) and $DBDIR (the generated databases)."""
    return portable(read(os.path.join(work, "commands.txt")).rstrip(), work)


def portable(text, work):
    """TEXT with the machine's own folders written as $BUILD and $DBDIR."""
    build = os.path.dirname(os.path.abspath(work))
    dbdir = os.environ.get("DBDIR", "")
    for folder, name in ((dbdir, "$DBDIR"), (build, "$BUILD")):
        if folder:
            text = text.replace(folder.rstrip("/") + "/", name + "/")
    return text

def write_report(work, path, short=False):
    t, sorts, s = evaluate(work)
    machine = pairs(read(os.path.join(work, "machine.txt")))
    out = []
    w = out.append
    w("# Benchmarks" + (" (short form, small databases, no targets)" if short else "") + "\n")
    w(f"Written by `bench/run.sh` on {machine.get('date', '?')}; every figure below comes from that one run, "
      "on a warm page cache. Ratios compare commands measured minutes apart in the same run, so they hold "
      "better than the absolute times on a shared machine. How long the whole run took: "
      f"{read(os.path.join(work, 'elapsed.txt')).strip() or '?'} s.\n")
    w("## Machine\n")
    w("| | |\n|---|---|")
    for key, title in (("cores", "Cores (nproc)"), ("cpu", "CPU"), ("memory", "Memory"), ("kernel", "Kernel"),
                       ("load_start", "Load average at the start (other work on the machine)"),
                       ("load", "Load average at the end"), ("threads", "Worker threads of the analysis and the references"),
                       ("compiler", "Compiler"),
                       ("build", "Build type"), ("hyperfine", "hyperfine")):
        w(f"| {title} | {machine.get(key, '?')} |")
    w("")
    if not short:
        w("## Targets\n")
        w("| Measurement | Figure | Target | Met |\n|---|---|---|---|")
        for what, figure, target, met, by in s.rows:
            verdict = "yes" if met else f"**no** ({by})" if by else "**no**"
            w(f"| {what} | {figure} | {target} | {verdict} |")
        w("")
    w("## Timings\n")
    w("Every command is a real program run as a user runs it (`morvane-cli report`, `morvane-cli diff`) or its "
      "physical reference measured in the same hyperfine run, next to it: `cat`, the same file read on "
      f"{machine.get('threads', '?')} threads (`read-all`), the configuration unpacked on one and on "
      f"{machine.get('threads', '?')} threads (`inflate-all`). CPU is the mean user plus system time.\n")
    w("| Measurement | Command | Mean | σ | Min | CPU | Runs |\n|---|---|---|---|---|---|---|")
    names = {"cat": "read the file", "read-mt": "read the file on several threads", "full": "full analysis",
             "no-deleted": "analysis without the scan", "naive-scan": "literal slot scan",
             "inflate-all": "unpack CONFIG and DBNames, one thread",
             "inflate-mt": "unpack CONFIG and DBNames, several threads",
             "config10k-no-deleted": "analysis of the 10,000-object database without the scan",
             "fields": "full analysis with per-field figures, JSON",
             "20k-inflate-mt": "20,000 tables: unpack CONFIG and DBNames, several threads",
             "20k-no-deleted": "20,000 tables: analysis without the scan",
             "20k-json": "20,000 tables: full analysis, JSON",
             "diff-cat": "read both saved reports (`cat`)", "diff": "`morvane-cli diff` of the saved reports"}
    for key in names:
        if key in t:
            r = t[key]
            sd = r.get("stddev") or 0
            w(f"| {names[key]} | `{key}` | {ms(r['mean'])} | {ms(sd)} | {ms(r['min'])} | {ms(cpu(r))} | "
              f"{len(r['times'])} |")
    w("")
    ratios = []
    for a, b in (("full", "cat"), ("full", "read-mt"), ("no-deleted", "read-mt"), ("read-mt", "cat")):
        if {a, b} <= t.keys():
            ratios.append(f"`{a}` / `{b}` {t[a]['mean'] / t[b]['mean']:.2f} ×")
    if ratios:
        w("Ratios of the means: " + "; ".join(ratios) + ".\n")
    big = "small database of the big preset" if short else "4 GiB database"
    sc = scaling(work)
    if sc:
        one = next((r["mean"] for n, r in sc if n == 1), None)
        cat = t["cat"]["mean"] if "cat" in t else None
        w(f"Thread scaling of the full analysis of the {big} (`MORVANE_THREADS=N morvane-cli report FILE`; "
          "`cat` from the timings above):\n")
        w("| Threads | Mean | σ | CPU | Speed-up over one thread | / `cat` |\n|---|---|---|---|---|---|")
        for n, r in sc:
            up = f"{one / r['mean']:.2f} ×" if one else ""
            by_cat = f"{r['mean'] / cat:.2f} ×" if cat else ""
            w(f"| {n} | {ms(r['mean'])} | {ms(r.get('stddev') or 0)} | {ms(cpu(r))} | {up} | {by_cat} |")
        w("")
    for name, db in (("cancel", "20,000-table database" if not short else "small database of a huge configuration"), ("cancel-big", big)):
        stops, run = cancel_sweep(work, name)
        if stops:
            w(f"A stop at evenly spread moments of a run on the {db} (`cancel-sweep`: the analysis on a worker "
              f"thread as the desktop program runs it; a whole run took {run:.0f} ms), from the request until "
              "the run has ended and its results are dropped:\n")
            w("| Stop asked at | Step under way | Ended after |\n|---|---|---|")
            for at, step, ended in stops:
                w(f"| {at:.0f} ms | {step} | {ended:.1f} ms |")
            w("")
    if short:
        w("## Commands\n\n$BUILD is the benchmark build folder, $DBDIR the folder of the generated databases.\n\n")
        w("```\n" + portable_commands(work) + "\n```\n")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(out).rstrip() + "\n")
        return
    if sorts:
        w("Sorting the result tree (Google Benchmark, wall time per re-sort from the order of another column, "
          "median of five repetitions):\n")
        w("| Benchmark | Time | Rows |\n|---|---|---|")
        for k, v in sorts.items():
            rows = f"{v['rows']:,.0f}" if v.get("rows") else ""
            w(f"| `{k}` | {v['ms']:.2f} ms | {rows} |")
        w("")
    tm = treemap_section(work)
    if tm:
        w("## Treemap\n")
        out.extend(tm)
    fr = first_rows(work)
    cfg10k = first_rows(work, "first-rows-config10k")
    if "first_rows_ms" in fr:
        w("The desktop program (`first-rows`: a new window for each run, full build, offscreen, the "
          "deleted-record scan on; five runs on the 4 GiB database, three on the 10,000-object database), from the "
          "command to the rows shown:\n")
        w("| Measurement | Database | Median | Min | Max |\n|---|---|---|---|---|")
        for figures, db in ((fr, "4 GiB"), (cfg10k, "10,000 objects")):
            for key, what in (("first_rows_ms", f"time to the first rows ({figures.get('rows', '?')} top rows)"),
                              ("longest_event_loop_gap_ms", "longest pause of the event loop meanwhile"),
                              ("cancel_ms", "cancel half-way (what Esc and «Отмена» do) until the run has ended")):
                if key in figures:
                    m2, l2, h2 = figures[key]
                    w(f"| {what} | {db} | {m2:.0f} ms | {l2:.0f} ms | {h2:.0f} ms |")
        if "full" in t:
            med = fr["first_rows_ms"][0]
            w(f"\nTime to the first rows on the 4 GiB database / the command-line analysis (`full` above): "
              f"{med / (t['full']['mean'] * 1000):.2f} × (median against mean).")
        w("")
    w("## Checks\n")
    out.extend(checks(work))
    w("")
    w("## Databases\n")
    for name, title in (("big", "4 GiB database (`make-big-db FILE --preset big`)"),
                        ("config10k", "configuration of 10,000 objects (`make-big-db FILE --preset huge-config`)"),
                        ("e20k", "20,000-table configuration (`make-big-db FILE --preset huge-config --config-objects 15000`)")):
        text = portable(read(os.path.join(work, name + ".summary")).strip(), work)
        if text:
            w(f"{title}:\n\n```\n{text}\n```\n")
    profiles = []
    for k in dict.fromkeys(s.missed):
        own = read(os.path.join(work, f"profile-{k}.txt")).rstrip()
        inclusive = read(os.path.join(work, f"callers-{k}.txt")).rstrip()
        if own or inclusive:
            profiles.append((k, own, inclusive))
    if profiles:
        w("## Where the time of the missed targets goes\n")
        w("Self time by function (`perf record`; `perf report --no-children --sort symbol`, above "
          "1.5 %), then the time of our functions with what they call (`perf record --call-graph "
          "dwarf`; `perf report --children`, above 3 %):\n")
        for k, own, inclusive in profiles:
            w(f"`{k}`, self:\n\n```\n{own}\n```\n")
            if inclusive:
                w(f"`{k}`, with callees:\n\n```\n{inclusive}\n```\n")
    w("## Commands\n\n$BUILD is the benchmark build folder, $DBDIR the folder of the generated databases.\n\n")
    w("```\n" + portable_commands(work) + "\n```\n")
    w("## How the measurements are made\n")
    w("- `cat FILE > /dev/null` is the time to read every byte of the file once; the analysis reads only "
      "header pages, table descriptions, the record data (for the deleted-record scan) and the configuration.")
    w("- `naive-scan` visits every record slot as the literal slot scan does: one `lseek` and one 1-byte "
      "`read` per slot on an unbuffered descriptor, over every table; the table list and page lists come "
      "from the core. It is run once (it takes tens of seconds).")
    w("- `inflate-all` reads and unpacks every CONFIG file and the DBNames row and does nothing else: the "
      "floor under configuration loading, which also parses what it unpacks and builds the catalogue.")
    w("- `read-all FILE --threads N` reads the whole file with N threads at once, 1 MiB per `pread`: the fastest "
      "the file comes from the page cache. `inflate-all FILE --threads N` shares the files out among N threads.")
    w("- `cancel-sweep` runs the analysis on a worker thread as the desktop program does (reads through the "
      "watched source, the stop token handed over), once untimed for the length of a run, then asks for a stop "
      "at evenly spread moments of later runs and times each until the run has ended.")
    w("- `first-rows` opens the 4 GiB database in the desktop program's window (full build, offscreen) as "
      "\"Открыть\" does and times the command until the rows are shown; a 10 ms timer on the window's "
      "event loop records its longest pause meanwhile, and five more runs are cancelled half-way.")
    w("- Peak memory is the maximum resident set that `/usr/bin/time` reports; `map-build` builds the page "
      "map as the map window does.")
    w("- The databases come from our writer of test databases (`make-big-db`): tables named as the platform "
      "names them (`_Reference…`, `_Document…_VT…`, `_InfoRg…`), a configuration in CONFIG (one raw-deflated "
      "row per file) and PARAMS with its DBNames row. Record counts follow a Zipf law over the tables; "
      "index objects are sized to a share of the record data and hold only their header blocks, so their "
      "pages are holes of a sparse file (they read as zeros, and `cat` reads them like any other page).")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out).rstrip() + "\n")
    # The table of ratios, for the terminal.
    width = max(len(r[0]) for r in s.rows) if s.rows else 10
    for what, figure, target, met, by in s.rows:
        print(f"{what:<{width}}  {figure:>12}  {target:<28} {'ok' if met else 'MISSED ' + by}")


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    work, report = sys.argv[1], sys.argv[2]
    if "--pass1" in sys.argv[3:]:
        for k in dict.fromkeys(evaluate(work)[2].missed):
            print(k)
        return 0
    write_report(work, report, "--short" in sys.argv[3:])
    return 0


if __name__ == "__main__":
    sys.exit(main())
