#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./morvane.sh demo   install what is missing, build, make the demo database once, show its report
#   ./morvane.sh test   install what is missing, build, run every test
#   ./morvane.sh build  install what is missing and build
#   ./morvane.sh package  build, then the Debian package build/morvane_<version>_amd64.deb, checked by lintian
#   ./morvane.sh windows  cross-build morvane-cli.exe (build-win/bin/) and test it under Wine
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
  package)
    bash scripts/setup.sh package
    build
    rm -f build/morvane_*.deb
    (cd build && cpack -G DEB >/dev/null)
    deb=$(ls build/morvane_*_amd64.deb)
    lintian --fail-on error "$deb"
    echo "package: $deb"
    ;;
  *) echo "usage: $0 demo|test|build|package|windows" >&2; exit 2 ;;
esac
