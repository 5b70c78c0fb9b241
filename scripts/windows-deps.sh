#!/usr/bin/env bash
# usage: scripts/windows-deps.sh PREFIX
# Builds the Windows build's libraries from Debian's own source packages
# (apt-get source; scripts/setup.sh windows enables the source lists):
# libxlsxwriter, simdjson, nlohmann-json (headers) and GoogleTest, static,
# with the MinGW-w64 toolchain, into PREFIX. zlib comes ready-made from libz-mingw-w64-dev. Done once: a
# stamp file with the package versions marks a finished prefix. CLI11 is
# plain C++ headers: libcli11-dev's headers and CMake package are copied into
# PREFIX (only that folder, so the cross build sees no other Linux header).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${MORVANE_JOBS:-$(nproc)}
stamp=$prefix/.built
sources=(libxlsxwriter simdjson nlohmann-json3 googletest)
want=""
for p in libxlsxwriter-dev libsimdjson-dev nlohmann-json3-dev googletest; do
  want+="$p=$(apt-cache policy "$p" | awk '/Candidate/ {print $2}') "
done
[ -f /usr/include/CLI/CLI.hpp ] || { echo "CLI11's headers are missing (bash scripts/setup.sh windows installs libcli11-dev)" >&2; exit 1; }
rm -rf "$prefix/include/CLI" "$prefix/share/cmake/CLI11"
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/CLI "$prefix/include/CLI"
cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/CLI11"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then exit 0; fi
src=$prefix/src
rm -rf "$src" && mkdir -p "$src"
(cd "$src" && apt-get source -qq "${sources[@]}" >/dev/null 2>"$src/apt-source.log") || {
  cat "$src/apt-source.log" >&2
  echo "could not fetch the Debian source packages ${sources[*]} (are Debian's source lists enabled? bash scripts/setup.sh windows)" >&2
  exit 1
}
configure() { # source-dir build-dir cmake-options...
  local s=$1 b=$2; shift 2
  cmake -S "$s" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$b" --parallel "$jobs" >/dev/null
  cmake --install "$b" >/dev/null
}
configure "$(ls -d "$src"/libxlsxwriter-*/)" "$src/build-xlsxwriter" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
configure "$(ls -d "$src"/simdjson-*/)" "$src/build-simdjson" -DSIMDJSON_DEVELOPER_MODE=OFF -DSIMDJSON_ENABLE_THREADS=OFF
configure "$(ls -d "$src"/nlohmann-json3-*/)" "$src/build-nlohmann-json" -DJSON_BuildTests=OFF
configure "$(ls -d "$src"/googletest-*/)" "$src/build-googletest" -Dgtest_disable_pthreads=OFF
echo "$want" >"$stamp"
echo "built for Windows from Debian's sources: $want"
