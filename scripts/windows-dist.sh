#!/usr/bin/env bash
# usage: scripts/windows-dist.sh BUILD-DIR
# The Windows programs of BUILD-DIR/bin (morvane.exe, morvane-plain.exe,
# morvane-cli.exe), stripped, with README, LICENSE and the libraries'
# licences, as BUILD-DIR/morvane-VERSION-win64.zip and as the installer
# BUILD-DIR/morvane-VERSION-win64-setup.exe (NSIS: packaging/windows/morvane.nsi).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
command -v makensis >/dev/null || { echo "missing Debian package: nsis (makensis not found)" >&2; exit 1; }
name=morvane-$version-win64
stage=$build/dist/$name
rm -rf "$build/dist" && mkdir -p "$stage"
for exe in morvane morvane-plain morvane-cli; do
  x86_64-w64-mingw32-strip -o "$stage/$exe.exe" "$build/bin/$exe.exe"
done
# Text files with Windows line ends, so that Notepad of any age shows them.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf "$root/README.md" "$stage/README.txt"
crlf "$root/LICENSE" "$stage/LICENSE.txt"
crlf "$root/packaging/windows/THIRD-PARTY.txt" "$stage/THIRD-PARTY.txt"

rm -f "$build/$name.zip"
(cd "$build/dist" && TZ=UTC zip -q -r -X "$build/$name.zip" "$name")

cp "$root/assets/morvane.ico" "$build/dist/morvane.ico"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$stage" -DICON="$build/dist/morvane.ico" \
  -DOUTFILE="$build/$name-setup.exe" "$root/packaging/windows/morvane.nsi" >"$build/dist/makensis.log" 2>&1 || {
  cat "$build/dist/makensis.log" >&2
  echo "makensis failed" >&2
  exit 1
}
echo "$build/$name.zip"
echo "$build/$name-setup.exe"
