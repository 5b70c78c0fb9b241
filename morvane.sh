#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./morvane.sh demo   install what is missing, build, make the demo database once, show its report
#   ./morvane.sh test   install what is missing, build, run every test
#   ./morvane.sh build  install what is missing and build
#   ./morvane.sh package  build, then the Debian package build/morvane_<version>_amd64.deb, checked by lintian
#   ./morvane.sh windows  cross-build morvane-cli.exe, morvane.exe and morvane-plain.exe (build-win/bin/),
#                         test them under Wine, then build-win/morvane-VERSION-win64.zip and -setup.exe
set -euo pipefail
cd "$(dirname "$0")"
cmd=${1:-demo}
jobs=${MORVANE_JOBS:-$(nproc)}  # parallel build and test jobs
cmake_args=${MORVANE_CMAKE_ARGS:-}  # more options of the build in build/, e.g. -DMORVANE_WERROR=ON
bash scripts/setup.sh
build() {
  # shellcheck disable=SC2086 # one word per option
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $cmake_args >/dev/null
  cmake --build build --parallel "$jobs"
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
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$jobs"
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
  windows)
    # The core, morvane-cli and the desktop programs for Windows (MinGW-w64,
    # static), tested under Wine: the core's and the window's unit tests, the
    # command line against the Linux one, the window on a real sample, the
    # zip and the installer. Qt for Windows is built once into a cache folder
    # (scripts/windows-qt.sh); MORVANE_WINDOWS_GUI=0 leaves the desktop
    # programs out.
    bash scripts/setup.sh windows || echo "could not install the Windows build's packages" >&2
    bash scripts/windows-tools.sh || exit 1
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --parallel "$jobs" --target morvane-cli
    bash scripts/windows-deps.sh build-win/deps
    gui_args=(-DMORVANE_GUI=OFF)
    if [ "${MORVANE_WINDOWS_GUI:-1}" = 1 ]; then
      if qt=$(bash scripts/windows-qt.sh | tail -1); then
        gui_args=(-DMORVANE_GUI=ON -DMORVANE_WIN_QT="$qt")
      else
        echo "Windows desktop programs skipped: Qt for Windows could not be built (its messages above); the command line goes on" >&2
        MORVANE_WINDOWS_GUI=0
      fi
    fi
    export MORVANE_WINEPREFIX="$PWD/build-win/wine"
    # One Wine server for the whole stage, the prefix made before the tests'
    # discovery needs it.
    mkdir -p "$MORVANE_WINEPREFIX"
    WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver -p 2>/dev/null || true  # or the one already running
    trap 'WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
    cmake/wine-run.sh wineboot --init >/dev/null 2>&1
    cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DMORVANE_WIN_DEPS="$PWD/build-win/deps" -DCMAKE_BUILD_TYPE=Release "${gui_args[@]}" -DMORVANE_BENCH=OFF >/dev/null
    # The tests' discovery and runs start each program once more when Wine
    # ended it before it wrote anything (cmake/wine-run.sh).
    export MORVANE_WINE_RETRY_LOG="$PWD/build-win/wine-retries.log"
    rm -f "$MORVANE_WINE_RETRY_LOG"
    MORVANE_WINE_RETRY=1 cmake --build build-win --parallel "$jobs"
    MORVANE_WINE_RETRY=1 ctest --test-dir build-win --output-on-failure --parallel "$jobs"
    if [ -s "$MORVANE_WINE_RETRY_LOG" ]; then
      echo "Wine ended $(wc -l <"$MORVANE_WINE_RETRY_LOG") program(s) before they wrote anything; each was started once more:"
      cat "$MORVANE_WINE_RETRY_LOG"
    fi
    bash tests/windows/check-wine.sh build-win/bin/morvane-cli.exe build/bin/morvane-cli ../shared/realdb
    if [ "${MORVANE_WINDOWS_GUI:-1}" = 1 ]; then
      bash scripts/windows-dist.sh build-win
      bash tests/windows/check-desktop.sh build-win ../shared/realdb
      echo "Windows programs: build-win/bin/morvane.exe, morvane-plain.exe, morvane-cli.exe; build-win/morvane-*-win64.zip, build-win/morvane-*-win64-setup.exe"
    else
      echo "Windows program: build-win/bin/morvane-cli.exe (the desktop programs left out)"
    fi
    ;;
  *) echo "usage: $0 demo|test|build|package|windows" >&2; exit 2 ;;
esac
