#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, when they are missing.
#   scripts/setup.sh                the build's packages
#   scripts/setup.sh package        the tools of the Debian package (./morvane.sh package)
#   scripts/setup.sh windows        the MinGW-w64 cross toolchain, the target's zlib, CLI11, Wine, Qt's
#                                   host tools and translations, NSIS, Xvfb and the screenshot tools
#                                   (./morvane.sh windows); also enables Debian's source
#                                   lists, from which the target's other libraries are built
#   scripts/setup.sh PACKAGE...     only the ones named
set -euo pipefail
sources=0
case "${1:-}" in
  "")
    pkgs=(cmake ninja-build g++ pkg-config zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libxlsxwriter-dev nlohmann-json3-dev libsimdjson-dev libcli11-dev fonts-dejavu-core python3 unzip
          libxml2-dev) ;;
  package) pkgs=(help2man lintian dpkg-dev) ;;
  windows)
    pkgs=(cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev libcli11-dev wine64
          qt6-base-dev-tools qt6-translations-l10n nsis zip xvfb x11-utils imagemagick fonts-dejavu-core python3)
    sources=1 ;;
  *) pkgs=("$@") ;;
esac
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 "$@"; }
updated=0
if [ "$sources" = 1 ] && ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
  # Debian's source lists beside its binary ones: the same archives, as deb-src.
  list=/etc/apt/sources.list.d/debian-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo_cmd tee "$list" >/dev/null
  else
    list=/etc/apt/sources.list.d/debian-src.list
    grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' | $sudo_cmd tee "$list" >/dev/null
  fi
  echo "enabled Debian's source lists ($list)"
  apt_get update -qq
  updated=1
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  [ "$updated" = 1 ] || apt_get update -qq
  apt_get install -y -qq "${missing[@]}" >/dev/null
fi
