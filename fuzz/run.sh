#!/usr/bin/env bash
# fuzz/run.sh SECONDS - builds the fuzz targets with clang, writes their seed
# corpora, replays the regression corpus, then runs every target for SECONDS
# seconds, a few at once. Fails on any finding: a crash, a sanitizer report,
# a leak, an input that takes longer than TIMEOUT seconds or more than RSS_MB
# megabytes.
#
# Environment: BUILD_DIR (default <repo>/build-fuzz), JOBS (targets run at
# once, default 6), REALDB (the folder of real sample databases used as seeds;
# default <repo>/../shared/realdb, skipped when absent; when given, it must
# exist, so a clone elsewhere says REALDB=/path/to/realdb), TIMEOUT (default
# 10), RSS_MB (default 2048), DB_MAX_LEN (longest input of the database
# targets, default 262144).
set -euo pipefail

secs=${1:-}
if ! [[ "$secs" =~ ^[0-9]+$ ]] || [ "$secs" -eq 0 ]; then
  echo "usage: $0 SECONDS" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}
jobs=${JOBS:-6}
if [ -n "${REALDB:-}" ]; then
  [ -d "$REALDB" ] || { echo "REALDB=$REALDB: no such folder" >&2; exit 2; }
  realdb=$(cd "$REALDB" && pwd)
else
  realdb=$root/../shared/realdb
fi
timeout=${TIMEOUT:-10}
rss=${RSS_MB:-2048}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVANE_FUZZ=ON -DMORVANE_GUI=OFF -DMORVANE_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzz

targets=()
for bin in "$build"/bin/fuzz_*; do
  [ -x "$bin" ] && targets+=("${bin##*/fuzz_}")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets were built (see the configure warnings)" >&2
  exit 1
fi

work="$build/fuzz-run"
rm -rf "$work/seeds" "$work/findings" "$work/logs" "$work/realdb"
mkdir -p "$work/seeds" "$work/findings" "$work/logs"
if [ -d "$realdb" ]; then
  "$build/bin/fuzz-seeds" "$work/seeds" "$realdb"
  # The database targets start from the real files themselves; only the
  # databases, not the expected figures beside them.
  mkdir -p "$work/realdb"
  find "$realdb" -maxdepth 1 -name '*.1CD' -exec ln -s {} "$work/realdb/" \;
else
  echo "no real databases at $realdb: seeds from the sample databases only"
  "$build/bin/fuzz-seeds" "$work/seeds"
fi

limits=(-rss_limit_mb="$rss" -timeout="$timeout")
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A smaller quarantine leaves the memory limit to the inputs.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0:quarantine_size_mb=64}
failed=0

# Every input that once was a finding must now pass.
for t in "${targets[@]}"; do
  reg="$root/fuzz/regressions/$t"
  [ -d "$reg" ] || continue
  mapfile -t files < <(find "$reg" -type f | sort)
  [ ${#files[@]} -gt 0 ] || continue
  if ! "$build/bin/fuzz_$t" "${limits[@]}" "${files[@]}" >"$work/logs/$t.regressions.log" 2>&1; then
    echo "FAIL $t: a regression input fails again (log: $work/logs/$t.regressions.log)"
    failed=1
  else
    echo "ok   $t: ${#files[@]} regression inputs"
  fi
done

# libFuzzer keeps its whole corpus in memory, and a database target adds
# inputs as long as its seeds for an hour: at a megabyte each they reached the
# memory limit. The database targets take inputs of up to DB_MAX_LEN (the real
# seeds are cut there, which leaves their first pages - header, root, table
# descriptions and the first objects - to mutate); the parsers' inputs are
# small anyway.
db_max_len=${DB_MAX_LEN:-262144}
other_max_len=1048576

run_one() {
  local t=$1
  local corpus="$work/corpus/$t"
  local found="$work/findings/$t"
  mkdir -p "$corpus" "$found"
  local dirs=("$corpus")
  [ -d "$work/seeds/$t" ] && dirs+=("$work/seeds/$t")
  if [ -d "$work/realdb" ] && { [ "$t" = analysis ] || [ "$t" = dbmap ]; }; then dirs+=("$work/realdb"); fi
  local dict=() max_len=$other_max_len
  case "$t" in
    analysis|dbmap) dict=(-dict="$root/fuzz/dicts/database.dict"); max_len=$db_max_len ;;
    brace|container|dbnames) dict=(-dict="$root/fuzz/dicts/$t.dict") ;;
  esac
  "$build/bin/fuzz_$t" "${dirs[@]}" "${limits[@]}" "${dict[@]}" -max_total_time="$secs" -max_len="$max_len" \
    -artifact_prefix="$found/" -print_final_stats=1 >"$work/logs/$t.log" 2>&1
}

declare -A pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$t" &
  pids[$t]=$!
done

passed=0 failures=0
for t in "${targets[@]}"; do
  rc=0
  wait "${pids[$t]}" || rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/logs/$t.log" | tail -1)
  if [ "$rc" -ne 0 ] || [ -n "$(ls -A "$work/findings/$t")" ]; then
    echo "FAIL $t (exit $rc): $(ls "$work/findings/$t" | tr '\n' ' ')"
    grep -m5 -E "ERROR: |FUZZ FINDING|runtime error|==[0-9]+==" "$work/logs/$t.log" | sed 's/^/       /' || true
    echo "       log: $work/logs/$t.log"
    failed=1
    failures=$((failures + 1))
  else
    echo "ok   $t: ${execs:-?} inputs in ${secs}s"
    passed=$((passed + 1))
  fi
done
echo "fuzz: $passed passed, $failures failed"

if [ "$failed" -ne 0 ]; then
  echo "fuzzing found faults: reproduce with $build/bin/fuzz_<target> <file>, fix, and add the file to fuzz/regressions/<target>/"
  exit 1
fi
