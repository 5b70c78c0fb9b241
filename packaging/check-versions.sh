#!/usr/bin/env bash
# usage: check-versions.sh VERSION PROGRAM...
# Every program answers --version with its own name and the project's
# version, and the desktop ones do so with no display at all.
set -u
want=$1; shift
fail=0
for prog in "$@"; do
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prog" --version 2>&1); rc=$?
  expected="$(basename "$prog") $want"
  if [ $rc -eq 0 ] && [ "$got" = "$expected" ]; then echo "ok $expected"
  else echo "FAIL $prog --version: exit $rc, '$got', want '$expected'"; fail=1; fi
done
exit $fail
