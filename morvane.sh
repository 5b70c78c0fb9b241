#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./morvane.sh demo   install what is missing, build, make the demo database once, show its report
#   ./morvane.sh test   install what is missing, build, run every test
#   ./morvane.sh build  install what is missing and build
set -euo pipefail
cd "$(dirname "$0")"
cmd=${1:-demo}
bash scripts/setup.sh
build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --parallel "$(nproc)"
}
case "$cmd" in
  build) build ;;
  demo)
    build
    [ -f build/demo/demo.1CD ] || { mkdir -p build/demo && build/bin/morvane-cli make-demo build/demo/demo.1CD; }
    build/bin/morvane-cli report build/demo/demo.1CD
    ;;
  test)
    build
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)"
    ;;
  *) echo "usage: $0 demo|test|build" >&2; exit 2 ;;
esac
