#!/usr/bin/env bash
# Installs clang and its fuzzer runtime (libFuzzer) for the fuzz targets, when
# they are missing, then checks that a fuzz target links. Exit status 0 when
# fuzzing can run, 1 when it cannot (CI then skips it).
set -uo pipefail
bash "$(dirname "$0")/setup.sh" clang libclang-rt-14-dev || echo "could not install clang and its fuzzer runtime"
command -v clang++ >/dev/null || { echo "clang++ is missing"; exit 1; }
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/t.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/t.cpp" -o "$probe/t" 2>/dev/null; then
  echo "clang's fuzzer runtime is missing (libclang-rt-14-dev)"
  exit 1
fi
