#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, when they are missing.
#   scripts/setup.sh [PACKAGE...]   the build's packages, or only the ones named
set -euo pipefail
if [ $# -gt 0 ]; then
  pkgs=("$@")
else
  pkgs=(cmake ninja-build g++ pkg-config zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
        qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libxlsxwriter-dev nlohmann-json3-dev
        libsimdjson-dev fonts-dejavu-core python3 unzip libxml2-dev)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
