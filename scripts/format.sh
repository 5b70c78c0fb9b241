#!/usr/bin/env bash
# The tree's C++ layout (.clang-format), with Debian 12's clang-format.
#   scripts/format.sh          reformat every tracked C++ file
#   scripts/format.sh --check  list the files that differ and fail
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || bash scripts/setup.sh clang-format
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  bad=()
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'not in the tree'"'"'s layout (scripts/format.sh fixes it): %s\n' "${bad[@]}"
    exit 1
  fi
  echo "layout: ${#files[@]} files follow .clang-format"
else
  clang-format -i "${files[@]}"
fi
