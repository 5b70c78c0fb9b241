#!/usr/bin/env python3
"""Damaged copies of the real sample databases through the command line.

    MUTANTS=2000 fuzz/mutants.py MORVANE-CLI

Writes MUTANTS damaged copies (default 200), each from one real sample with a
few random damages - bytes flipped, pages zeroed or filled, page numbers and
lengths set to huge values, pages copied over others, the file cut short -
and runs `MORVANE-CLI report COPY --json` on each under a time and a memory
limit. Every run must end with exit status 0 or 1 and, for 1, a message on
standard error; a signal is a crash, the time limit a hang, a failed
allocation an out-of-memory. Copies that fail are kept for reproduction.

Environment: REALDB (default <repo>/../shared/realdb), MUTANTS, SEED (first
seed, default 1), JOBS (runs at once, default 4), TIMEOUT (seconds, default
20), MEMORY_MB (address-space limit of each run, default 2048; 0 for none, as
AddressSanitizer reserves far more address space than it uses), KEEP (folder
for failing copies, default <repo>/build/mutants-failed). Exit status 0 when
every copy passed, 1 when one failed, 77 when there are no samples.
"""
import concurrent.futures
import os
import random
import resource
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def page_size(data):
    if data[8:12] == bytes([8, 3, 8, 0]) and len(data) >= 24:
        return struct.unpack_from("<I", data, 20)[0] or 4096
    return 4096


def damage(data, rng):
    """Applies one to four damages; returns the copy and what was done."""
    b = bytearray(data)
    ps = page_size(data)
    pages = max(1, len(b) // ps)
    done = []
    for _ in range(rng.randint(1, 4)):
        kind = rng.choice(["flip", "flip", "word", "word", "zero", "fill", "copy", "cut"])
        # Damage near the start (header, root, descriptions) as often as anywhere.
        page = rng.randrange(min(pages, 16)) if rng.random() < 0.5 else rng.randrange(pages)
        at = page * ps
        if kind == "flip":
            for _ in range(rng.randint(1, 32)):
                i = rng.randrange(len(b))
                b[i] ^= 1 << rng.randrange(8)
            done.append("flip")
        elif kind == "word":
            i = at + rng.randrange(0, ps - 8, 4)
            if i + 4 <= len(b):
                value = rng.choice([0, 1, 2, page, 0x7FFFFFFF, 0xFFFFFFFF, pages, pages + 1, rng.getrandbits(32)])
                struct.pack_into("<I", b, i, value)
                done.append(f"word@{i}={value:#x}")
        elif kind in ("zero", "fill"):
            fill = 0 if kind == "zero" else rng.choice([0xFF, 0x55, rng.randrange(256)])
            b[at:at + ps] = bytes([fill]) * len(b[at:at + ps])
            done.append(f"{kind} page {page}")
        elif kind == "copy":
            src = rng.randrange(pages) * ps
            chunk = bytes(b[src:src + ps])
            b[at:at + len(chunk)] = chunk
            done.append(f"copy page {src // ps} over {page}")
        else:
            n = rng.randrange(ps, len(b)) if len(b) > ps else len(b)
            del b[n:]
            done.append(f"cut at {n}")
    return bytes(b), ", ".join(done)


def limit_memory(mb):
    def apply():
        if mb > 0:
            resource.setrlimit(resource.RLIMIT_AS, (mb << 20, mb << 20))
    return apply


def run_one(cli, sample, data, seed, work, timeout, memory_mb):
    rng = random.Random(seed)
    copy, what = damage(data, rng)
    path = os.path.join(work, f"mutant-{seed}.1CD")
    with open(path, "wb") as f:
        f.write(copy)
    try:
        p = subprocess.run([cli, "report", path, "--json"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           timeout=timeout, preexec_fn=limit_memory(memory_mb), env=dict(os.environ, MORVANE_THREADS="2"))
        err = p.stderr.decode("utf-8", "replace")
        if p.returncode < 0:
            verdict = f"crash (signal {-p.returncode})"
        elif "bad_alloc" in err or "недостаточно памяти" in err:
            verdict = "out of memory"
        elif p.returncode == 1 and not err.strip():
            verdict = "exit 1 without a message"
        elif p.returncode not in (0, 1):
            verdict = f"exit {p.returncode}"
        else:
            verdict = None
    except subprocess.TimeoutExpired:
        verdict, err = "hang", ""
    if verdict is None:
        os.remove(path)
    return seed, sample, what, verdict, err.strip()[:300], path


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    cli = os.path.abspath(sys.argv[1])
    realdb = os.environ.get("REALDB", os.path.join(ROOT, "..", "shared", "realdb"))
    samples = sorted(os.path.join(realdb, n) for n in os.listdir(realdb) if n.endswith(".1CD")) \
        if os.path.isdir(realdb) else []
    if not samples:
        print(f"no real sample databases in {realdb}: skipped", file=sys.stderr)
        return 77
    count = int(os.environ.get("MUTANTS", "200"))
    first = int(os.environ.get("SEED", "1"))
    jobs = int(os.environ.get("JOBS", "4"))
    timeout = float(os.environ.get("TIMEOUT", "20"))
    memory_mb = int(os.environ.get("MEMORY_MB", "2048"))
    keep = os.environ.get("KEEP", os.path.join(ROOT, "build", "mutants-failed"))
    images = {s: open(s, "rb").read() for s in samples}
    counts = {}
    failures = []
    work = tempfile.mkdtemp(prefix="morvane-mutants-")
    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            futures = [pool.submit(run_one, cli, samples[(seed - first) % len(samples)],
                                   images[samples[(seed - first) % len(samples)]], seed, work, timeout, memory_mb)
                       for seed in range(first, first + count)]
            for f in concurrent.futures.as_completed(futures):
                seed, sample, what, verdict, err, path = f.result()
                counts[verdict or "ok"] = counts.get(verdict or "ok", 0) + 1
                if verdict:
                    os.makedirs(keep, exist_ok=True)
                    kept = os.path.join(keep, os.path.basename(path))
                    shutil.move(path, kept)
                    failures.append((seed, sample, what, verdict, err, kept))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for seed, sample, what, verdict, err, kept in sorted(failures):
        print(f"FAIL seed {seed} ({os.path.basename(sample)}: {what}): {verdict}: {err} [{kept}]")
    summary = ", ".join(f"{n} {k}" for k, n in sorted(counts.items()))
    print(f"mutants: {count} damaged copies of {len(samples)} samples: {summary}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
