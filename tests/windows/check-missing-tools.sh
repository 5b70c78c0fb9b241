#!/usr/bin/env bash
# usage: check-missing-tools.sh WINDOWS-TOOLS.SH
# With no cross toolchain and no Wine to be found, the check of the Windows
# build names the Debian package of each missing tool and exits 1.
set -u
out=$(env -i PATH=/nonexistent MORVANE_MINGW_ROOT=/nonexistent MORVANE_WINE64=/nonexistent /bin/bash "$1" 2>&1); rc=$?
fail=0
[ $rc -eq 1 ] && echo "ok exit 1" || { echo "FAIL exit $rc"; fail=1; }
for pkg in g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64; do
  grep -q "missing Debian package: $pkg " <<<"$out" && echo "ok names $pkg" || { echo "FAIL $pkg not named"; fail=1; }
done
[ $fail -eq 0 ] || echo "$out"
exit $fail
