#!/usr/bin/env bash
# Benchmarks of the analysis against its baselines, all in one run on a warm
# page cache, written to BENCHMARKS.md at the top of the repository.
#
#   bench/run.sh            build, write the big databases once, measure
#   bench/run.sh --short    small databases, few runs, no targets: the form CI
#                           runs (the report goes to the build folder)
#
# Environment (all optional):
#   MORVANE_BENCH_BUILD   build directory        (default: ../build-bench beside the repository)
#   MORVANE_BIGDB_DIR     where the databases go (default: ../bigdb beside the repository)
#   MORVANE_BENCH_REPORT  the report written     (default: BENCHMARKS.md in the repository)
#   MORVANE_BENCH_PROFILE 0 skips the perf profiles of missed targets
set -euo pipefail

SHORT=0
if [ "${1:-}" = "--short" ]; then SHORT=1; fi
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${MORVANE_BENCH_BUILD:-$(dirname "$ROOT")/build-bench}
WORK=$BUILD/bench-run
if [ $SHORT = 1 ]; then
  DBDIR=${MORVANE_BIGDB_DIR:-$BUILD/bigdb-short}
  REPORT=${MORVANE_BENCH_REPORT:-$WORK/BENCHMARKS-short.md}
  PROFILE=0
else
  DBDIR=${MORVANE_BIGDB_DIR:-$(dirname "$ROOT")/bigdb}
  REPORT=${MORVANE_BENCH_REPORT:-$ROOT/BENCHMARKS.md}
  PROFILE=${MORVANE_BENCH_PROFILE:-1}
fi
export DBDIR  # bench/summarize.py writes it as $DBDIR in the commands
BIN=$BUILD/bin
BIG=$DBDIR/big.1CD
CFG10K=$DBDIR/config10k.1CD
# The analysis's own number of worker threads, given to the references too.
THREADS=${MORVANE_THREADS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

log() { printf '\n== %s\n' "$*" >&2; }
need() { command -v "$1" >/dev/null || { echo "run.sh: $1 is needed ($2)" >&2; exit 1; }; }
need hyperfine "apt-get install hyperfine"
need python3 "apt-get install python3"
need cmake "apt-get install cmake"
[ -x /usr/bin/time ] || { echo "run.sh: /usr/bin/time is needed (apt-get install time)" >&2; exit 1; }

started=$(date +%s)
rm -rf "$WORK"
mkdir -p "$WORK" "$DBDIR"
cut -d' ' -f1-3 /proc/loadavg >"$WORK/load-start.txt"

log "build ($BUILD)"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMORVANE_GUI=ON -DMORVANE_TESTS=OFF -DMORVANE_BENCH=ON >&2
fi
cmake --build "$BUILD" --target morvane_bench >&2

# Each database is written again only when the writer or its arguments change.
make_db() {
  local file=$1; shift
  local stamp
  stamp="$(sha256sum "$BIN/make-big-db" | cut -d' ' -f1) $*"
  if [ -f "$file" ] && [ -f "$file.stamp" ] && [ "$(cat "$file.stamp")" = "$stamp" ]; then
    echo "reusing $file" >&2
    return
  fi
  log "writing $file"
  rm -f "$file" "$file.stamp" "$file.summary"
  "$BIN/make-big-db" "$file" "$@" | tee "$file.summary" >&2
  echo "$stamp" >"$file.stamp"
}
df -h "$DBDIR" >&2
# The 20,000-table database: the configuration, diff, memory and treemap figures.
TREEMAP_DB=$DBDIR/config20k.1CD
if [ $SHORT = 1 ]; then
  make_db "$BIG" --preset big --tables 300 --records 1000000
  make_db "$CFG10K" --preset huge-config --config-objects 600 --config-mb 12
  make_db "$TREEMAP_DB" --preset huge-config --config-objects 900 --config-mb 18
else
  make_db "$BIG" --preset big
  make_db "$CFG10K" --preset huge-config
  make_db "$TREEMAP_DB" --preset huge-config --config-objects 15000
fi
E20=$TREEMAP_DB
cp "$BIG.summary" "$WORK/big.summary"
cp "$CFG10K.summary" "$WORK/config10k.summary"
cp "$E20.summary" "$WORK/e20k.summary"

log "warming the page cache"
for f in "$BIG" "$CFG10K" "$E20"; do cat "$f" >/dev/null; cat "$f" >/dev/null; done

CLI=$BIN/morvane-cli
CMD_CAT="cat $BIG > /dev/null"
CMD_READ="$BIN/read-all $BIG --threads $THREADS"
CMD_FULL="$CLI report $BIG"
CMD_NODEL="$CLI report $BIG --no-deleted"
# The per-field figures and largest records of every table, in JSON.
CMD_FIELDS="$CLI report $BIG --json --fields -o /dev/null"
CMD_NAIVE="$BIN/naive-scan $BIG"
CMD_INFLATE="$BIN/inflate-all $CFG10K"
CMD_INFLATE_MT="$BIN/inflate-all $CFG10K --threads $THREADS"
CMD_CFG10K="$CLI report $CFG10K --no-deleted"
CMD_MAP="$BIN/map-build $BIG"
CMD_20K_INFLATE="$BIN/inflate-all $E20 --threads $THREADS"
CMD_20K="$CLI report $E20 --no-deleted"
CMD_20K_JSON="$CLI report $E20 --json -o /dev/null"
CMD_20K_FIELDS="$CLI report $E20 --json --fields -o /dev/null"
# Two saved reports of the 20,000-table database, compared: with the
# deleted-record scan and without it (their deleted and free figures differ).
OLD_JSON=$WORK/e20k-full-report.json
NEW_JSON=$WORK/e20k-report.json
CMD_DIFF_CAT="cat $OLD_JSON $NEW_JSON > /dev/null"
CMD_DIFF="$CLI diff $OLD_JSON $NEW_JSON"

if [ $SHORT = 1 ]; then RUNS=3 WARMUP=1 RUNS_CFG10K=2; else RUNS=10 WARMUP=2 RUNS_CFG10K=5; fi
# hyperfine gives the mean user and system time beside the wall time.
HF_BIG=(hyperfine --style basic --warmup $WARMUP --runs $RUNS --export-json "$WORK/big.json"
        -n cat -n read-mt -n full -n no-deleted -n fields "$CMD_CAT" "$CMD_READ" "$CMD_FULL" "$CMD_NODEL" "$CMD_FIELDS")
HF_CFG10K=(hyperfine --style basic --warmup 1 --runs $RUNS_CFG10K --export-json "$WORK/config10k.json"
        -n inflate-all -n inflate-mt -n config10k-no-deleted "$CMD_INFLATE" "$CMD_INFLATE_MT" "$CMD_CFG10K")
HF_20K=(hyperfine --style basic --warmup 1 --runs $RUNS_CFG10K --export-json "$WORK/e20k.json"
        -n 20k-inflate-mt -n 20k-no-deleted -n 20k-json "$CMD_20K_INFLATE" "$CMD_20K" "$CMD_20K_JSON")
HF_DIFF=(hyperfine --style basic --warmup 1 --runs $RUNS --export-json "$WORK/diff.json"
         -n diff-cat -n diff "$CMD_DIFF_CAT" "$CMD_DIFF")
# Thread scaling of the full analysis.
HF_SCALE=(hyperfine --style basic --warmup 1 --runs $(( RUNS / 2 > 2 ? RUNS / 2 : 2 )) --export-json "$WORK/scale.json"
          --parameter-list threads 1,2,4,8,15 -n 'full-{threads}' "MORVANE_THREADS={threads} $CMD_FULL")
CANCEL=("$BIN/cancel-sweep" "$E20" --points $(( SHORT ? 4 : 12 )))
CANCEL_BIG=("$BIN/cancel-sweep" "$BIG" --points $(( SHORT ? 4 : 12 )))
HF_NAIVE=(hyperfine --style basic --runs 1 --output "$WORK/naive.out" --export-json "$WORK/naive.json"
          -n naive-scan "$CMD_NAIVE")
# Five repetitions each; the report takes their median.
GB=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_out_format=json)
SORT=("$BIN/sort-bench" "${GB[@]}" --benchmark_out="$WORK/sort.json")
SORTQT=("$BIN/sort-bench-qt" "${GB[@]}" --benchmark_out="$WORK/sort-qt.json")
SORTMODEL=("$BIN/sort-bench-model" "${GB[@]}" --benchmark_out="$WORK/sort-model.json")
FIRST=("$BIN/first-rows" "$BIG" --runs 5)
MAPPAUSE=("$BIN/map-pause" "$BIG" --json "$WORK/map-pause.json")
FIRST_CFG10K=("$BIN/first-rows" "$CFG10K" --runs 3)
# The window on 20,000 tables: what it holds with the rows shown, its peak.
FIRST_20K=("$BIN/first-rows" "$E20" --runs 1)
CMD_20K_TEXT="$CLI report $E20 -o /dev/null"
CMD_20K_CSV="$CLI report $E20 --format csv -o /dev/null"

log "4 GiB database: cat, a read on $THREADS threads, full analysis, --no-deleted, --json --fields"
"${HF_BIG[@]}" >&2
log "CFG10K configuration: inflate-all on 1 and $THREADS threads, --no-deleted"
"${HF_CFG10K[@]}" >&2
log "20,000 tables: inflate-all on $THREADS threads, --no-deleted, --json"
"${HF_20K[@]}" >&2
log "thread scaling of the full analysis"
"${HF_SCALE[@]}" >&2
if [ $SHORT = 0 ]; then
  log "naive slot scan (one run)"
  "${HF_NAIVE[@]}" >&2
fi

log "checks: the baseline counts what the analysis counts; tables are named"
"$CLI" report "$BIG" --json -o "$WORK/big-report.json"
"$CLI" report "$CFG10K" --json --no-deleted -o "$WORK/config10k-report.json"
"$CLI" report "$E20" --json --no-deleted -o "$WORK/e20k-report.json"
"$CLI" report "$E20" --json -o "$WORK/e20k-full-report.json"
log "diff of two saved reports (real command)"
"${HF_DIFF[@]}" >&2
log "a stop asked at evenly spread moments of a run"
"${CANCEL[@]}" >"$WORK/cancel.out"
"${CANCEL_BIG[@]}" >"$WORK/cancel-big.out"

log "peak memory"
/usr/bin/time -f '%M' -o "$WORK/rss-full.txt" $CMD_FULL >/dev/null
/usr/bin/time -f '%M' -o "$WORK/rss-fields.txt" $CMD_FIELDS >/dev/null
/usr/bin/time -f '%M' -o "$WORK/rss-map.txt" $CMD_MAP >"$WORK/map.out"
# The CFG10K run in full (-v): its "Maximum resident set size" is the figure.
/usr/bin/time -v -o "$WORK/time-config10k.txt" $CMD_CFG10K >/dev/null
sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$WORK/time-config10k.txt" >"$WORK/rss-config10k.txt"
/usr/bin/time -f '%M' -o "$WORK/rss-20k-json.txt" $CMD_20K_JSON >/dev/null
/usr/bin/time -f '%M' -o "$WORK/rss-20k-fields.txt" $CMD_20K_FIELDS >/dev/null
/usr/bin/time -f '%M' -o "$WORK/rss-diff.txt" $CMD_DIFF >/dev/null
/usr/bin/time -f '%M' -o "$WORK/rss-20k-text.txt" $CMD_20K_TEXT >/dev/null
/usr/bin/time -f '%M' -o "$WORK/rss-20k-csv.txt" $CMD_20K_CSV >/dev/null

# The machine and the load on it, for the report.
machine() {
  echo "cores $(nproc)"
  echo "cpu $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
  echo "memory $(free -g | awk '/^Mem:/ {print $2 " GiB"}')"
  echo "kernel $(uname -r)"
  echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "load_start $(cat "$WORK/load-start.txt")"
  echo "threads $THREADS"
  echo "compiler $(c++ --version | head -1)"
  echo "build $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD/CMakeCache.txt")"
  echo "hyperfine $(hyperfine --version | cut -d' ' -f2)"
  echo "date $(date -u '+%Y-%m-%d %H:%M UTC')"
}
if [ $SHORT = 1 ]; then
  # No targets, no GUI figures: the timings, scaling, cancel and memory only.
  {
    printf '%q ' "${HF_BIG[@]}"; echo
    printf '%q ' "${HF_CFG10K[@]}"; echo
    printf '%q ' "${HF_20K[@]}"; echo
    printf '%q ' "${HF_SCALE[@]}"; echo
    printf '%q ' "${HF_DIFF[@]}"; echo
    printf '%q ' "${CANCEL[@]}"; echo
  } >"$WORK/commands.txt"
  machine >"$WORK/machine.txt"
  echo "$(( $(date +%s) - started ))" >"$WORK/elapsed.txt"
  python3 "$ROOT/bench/summarize.py" "$WORK" "$REPORT" --short
  echo "written $REPORT" >&2
  exit 0
fi

log "sorting the result tree"
if [ -x "$BIN/sort-bench" ]; then "${SORT[@]}" >/dev/null; fi
if [ -x "$BIN/sort-bench-qt" ]; then "${SORTQT[@]}" >/dev/null; fi
if [ -x "$BIN/sort-bench-model" ]; then QT_QPA_PLATFORM=offscreen "${SORTMODEL[@]}" >/dev/null; fi
TREEMAP=("$BIN/treemap-bench" "$TREEMAP_DB" --json "$WORK/treemap.json")
if [ -x "$BIN/treemap-bench" ]; then
  log "treemap of 20,000 tables"
  QT_QPA_PLATFORM=offscreen "${TREEMAP[@]}" >&2
fi

log "the desktop program: the event loop while the page map builds"
if [ -x "$BIN/map-pause" ]; then QT_QPA_PLATFORM=offscreen "${MAPPAUSE[@]}" >"$WORK/map-pause.out" 2>/dev/null; fi

log "the desktop program: time to the first rows"
if [ -x "$BIN/first-rows" ]; then
  QT_QPA_PLATFORM=offscreen "${FIRST[@]}" >"$WORK/first-rows.out" 2>/dev/null
  QT_QPA_PLATFORM=offscreen "${FIRST_CFG10K[@]}" >"$WORK/first-rows-config10k.out" 2>/dev/null
  QT_QPA_PLATFORM=offscreen "${FIRST_20K[@]}" >"$WORK/first-rows-20k.out" 2>/dev/null
fi

# The exact commands, as run, for the report.
{
  printf '%q ' "${HF_BIG[@]}"; echo
  printf '%q ' "${HF_CFG10K[@]}"; echo
  printf '%q ' "${HF_20K[@]}"; echo
  printf '%q ' "${HF_SCALE[@]}"; echo
  printf '%q ' "${HF_DIFF[@]}"; echo
  printf '%q ' "${CANCEL[@]}"; echo
  printf '%q ' "${CANCEL_BIG[@]}"; echo
  printf '%q ' "${HF_NAIVE[@]}"; echo
  echo "/usr/bin/time -f %M $CMD_FULL"
  echo "/usr/bin/time -f %M $CMD_FIELDS"
  echo "/usr/bin/time -f %M $CMD_MAP"
  echo "/usr/bin/time -v $CMD_CFG10K"
  echo "/usr/bin/time -f %M $CMD_20K_JSON"
  echo "/usr/bin/time -f %M $CMD_20K_FIELDS"
  echo "/usr/bin/time -f %M $CMD_DIFF"
  echo "/usr/bin/time -f %M $CMD_20K_TEXT"
  echo "/usr/bin/time -f %M $CMD_20K_CSV"
  [ -x "$BIN/sort-bench" ] && { printf '%q ' "${SORT[@]}"; echo; }
  [ -x "$BIN/sort-bench-qt" ] && { printf '%q ' "${SORTQT[@]}"; echo; }
  [ -x "$BIN/sort-bench-model" ] && { printf '%q ' "${SORTMODEL[@]}"; echo; }
  [ -x "$BIN/treemap-bench" ] && { printf 'QT_QPA_PLATFORM=offscreen '; printf '%q ' "${TREEMAP[@]}"; echo; }
  [ -x "$BIN/map-pause" ] && { printf 'QT_QPA_PLATFORM=offscreen '; printf '%q ' "${MAPPAUSE[@]}"; echo; }
  [ -x "$BIN/first-rows" ] && { printf 'QT_QPA_PLATFORM=offscreen '; printf '%q ' "${FIRST[@]}"; echo; }
  [ -x "$BIN/first-rows" ] && { printf 'QT_QPA_PLATFORM=offscreen '; printf '%q ' "${FIRST_CFG10K[@]}"; echo; }
  [ -x "$BIN/first-rows" ] && { printf 'QT_QPA_PLATFORM=offscreen '; printf '%q ' "${FIRST_20K[@]}"; echo; }
} >"$WORK/commands.txt"

machine >"$WORK/machine.txt"

python3 "$ROOT/bench/summarize.py" "$WORK" "$REPORT" --pass1 >"$WORK/missed.txt"

# Where a target is missed: where the time goes, by function.
if [ "$PROFILE" != 0 ] && command -v perf >/dev/null && [ -s "$WORK/missed.txt" ]; then
  log "profiling the missed targets"
  # perf pads its lines to the terminal's width with empty columns.
  tidy() { sed -E 's/([[:space:]]+-)+[[:space:]]*$//; s/[[:space:]]+$//' | cut -c1-160; }
  while read -r name; do
    # Sampling rates that give a few thousand samples for each command.
    case $name in
      full) cmd=$CMD_FULL; hz=4999; dwarf=997 ;;
      no-deleted) cmd=$CMD_NODEL; hz=4999; dwarf=997 ;;
      fields) cmd=$CMD_FIELDS; hz=4999; dwarf=997 ;;
      config10k-no-deleted) cmd=$CMD_CFG10K; hz=499; dwarf=97 ;;
      *) continue ;;
    esac
    # Self time, then time including callees (stacks unwound from DWARF,
    # sampled more sparsely), of our own functions.
    if perf record -q -F "$hz" -o "$WORK/$name.perf" -- $cmd >/dev/null 2>"$WORK/$name.perf.err"; then
      perf report -i "$WORK/$name.perf" --no-children --sort symbol --stdio --percent-limit 1.5 \
        2>/dev/null | grep '%' | tidy | head -20 >"$WORK/profile-$name.txt" || true
    fi
    if perf record -q -F "$dwarf" --call-graph dwarf,16384 -o "$WORK/$name.dwarf.perf" -- $cmd >/dev/null \
         2>>"$WORK/$name.perf.err"; then
      perf report -i "$WORK/$name.dwarf.perf" --children --sort symbol --stdio -g none --percent-limit 3 \
        2>/dev/null | grep '%' | grep 'morvane::' | grep -v 'std::' | tidy | head -20 >"$WORK/callers-$name.txt" || true
    fi
    rm -f "$WORK/$name.perf" "$WORK/$name.dwarf.perf"
  done <"$WORK/missed.txt"
fi

echo "$(( $(date +%s) - started ))" >"$WORK/elapsed.txt"
python3 "$ROOT/bench/summarize.py" "$WORK" "$REPORT"
# The comparison of two saved reports, measured in-process (median of 9).
if [ -x "$BIN/diff-bench" ]; then
  log "diff of two saved reports"
  {
    printf '\n## Comparison of saved reports\n\n'
    printf 'Command: `%s`; two synthetic reports of 20,000 tables in the report'"'"'s own layout, written to files and read back as `morvane-cli diff OLD.json NEW.json` reads them (both at once), median of 9 runs. The reader and writer lines run the two JSON libraries on the same text.\n\n' "bin/diff-bench 20000 9"
    printf '| Measurement | Figure | Target | Met |\n|---|---|---|---|\n'
    "$BIN/diff-bench" 20000 9
  } >>"$REPORT"
fi
echo "written $REPORT" >&2
