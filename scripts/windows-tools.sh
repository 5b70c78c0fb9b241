#!/usr/bin/env bash
# Checks that the Windows build's tools are here; names the Debian package of
# each one that is missing and exits 1. MORVANE_MINGW_ROOT overrides the
# target's library folder (/usr/x86_64-w64-mingw32).
set -u
root=${MORVANE_MINGW_ROOT:-/usr/x86_64-w64-mingw32}
missing=()
need_command() { command -v "$1" >/dev/null 2>&1 || missing+=("$2 ($1 not found)"); }
need_file() { [ -e "$1" ] || missing+=("$2 ($1 not found)"); }
need_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
need_command x86_64-w64-mingw32-gcc-posix gcc-mingw-w64-x86-64-posix
need_file "$root/lib/libz.a" libz-mingw-w64-dev
if ! { [ -x "${MORVANE_WINE64:-/usr/lib/wine/wine64}" ] || command -v wine64 >/dev/null 2>&1; }; then
  missing+=("wine64 (${MORVANE_WINE64:-/usr/lib/wine/wine64} not found)")
fi
need_command cmake cmake
need_command ninja ninja-build
need_command dpkg-source dpkg-dev
if [ ${#missing[@]} -gt 0 ]; then
  for m in "${missing[@]}"; do echo "missing Debian package: $m" >&2; done
  echo "install them with: bash scripts/setup.sh windows" >&2
  exit 1
fi
