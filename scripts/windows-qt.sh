#!/usr/bin/env bash
# usage: scripts/windows-qt.sh [--print-prefix]
# Qt 6 for 64-bit Windows, static, built once from Debian's own qt6-base
# source package (apt-get source; scripts/setup.sh windows enables the source
# lists) with the MinGW-w64 posix toolchain and the host tools of
# qt6-base-dev-tools. Only qtbase's Core, Gui, Widgets and Test, with the
# windows and offscreen platform plugins.
#
# The result lives in a cache folder outside the work tree, keyed by the Qt
# version and the configure options, so later builds and CI reuse it:
#   ${MORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane}/qt-VERSION-win64-KEY
# The last line printed is that folder. A finished folder holds .built.
set -euo pipefail
cache=${MORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane}
jobs=${MORVANE_JOBS:-$(nproc)}

version=$(apt-cache showsrc qt6-base 2>/dev/null | awk '/^Version:/ {print $2; exit}')
host_version=$(dpkg-query -W -f '${Version}' qt6-base-dev-tools 2>/dev/null || true)
[ -n "$version" ] || { echo "Debian's source of qt6-base is not known to apt (bash scripts/setup.sh windows enables the source lists)" >&2; exit 1; }
[ -n "$host_version" ] || { echo "missing Debian package: qt6-base-dev-tools (Qt's host tools)" >&2; exit 1; }
if [ "$version" != "$host_version" ]; then
  echo "qt6-base source $version and the host tools $host_version differ; Qt needs the same version of both" >&2
  exit 1
fi

# Everything the programs and their tests do not use is left out: it halves
# the build. direct2d and directwrite3 go together (6.4 links neither
# otherwise); tabletevent because Debian's tarball drops its 3rd-party part;
# freetype is kept for the offscreen platform the tests run on.
options=(-xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- -static -release
  -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-feature-vulkan -no-feature-zstd
  -no-feature-tabletevent -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent
  -no-feature-xml -no-feature-direct2d -no-feature-directwrite3 -no-feature-jpeg -no-feature-gif
  -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion)
key=$(printf '%s\n' "$version" "${options[@]}" | sha256sum | cut -c1-12)
prefix=$cache/qt-${version%%+*}-win64-$key
if [ -f "$prefix/.built" ]; then
  [ "${1:-}" = --print-prefix ] || echo "Qt for Windows: built before, in $prefix" >&2
  echo "$prefix"
  exit 0
fi
[ "${1:-}" = --print-prefix ] && { echo "$prefix"; exit 0; }

start=$SECONDS
work=$cache/qt-build-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
echo "building Qt $version for Windows into $prefix (once; about 20 minutes on 2 cores)" >&2
(cd "$work" && apt-get source -qq qt6-base >/dev/null 2>"$work/apt-source.log") || {
  cat "$work/apt-source.log" >&2
  echo "could not fetch Debian's source package qt6-base (are Debian's source lists enabled? bash scripts/setup.sh windows)" >&2
  exit 1
}
src=$(ls -d "$work"/qtbase-*/ 2>/dev/null || ls -d "$work"/qt6-base-*/)
cat >"$work/toolchain.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR /usr/bin/x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
mkdir -p "$work/build"
(cd "$work/build" && "$src/configure" -prefix "$prefix" "${options[@]}" -qt-host-path /usr \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1) || {
  tail -40 "$work/configure.log" >&2
  echo "Qt's configure failed (log: $work/configure.log)" >&2
  exit 1
}
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 || {
  tail -40 "$work/build.log" >&2
  echo "Qt's build failed (log: $work/build.log)" >&2
  exit 1
}
cmake --install "$work/build" >"$work/install.log" 2>&1
printf '%s\n' "$version" "${options[@]}" >"$prefix/.built"
rm -rf "$work"
echo "Qt for Windows built in $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s" >&2
echo "$prefix"
