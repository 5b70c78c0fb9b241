#!/usr/bin/env bash
# usage: packaging/check-package.sh DEB
# Installs the package with apt, runs the installed programs (the desktop ones
# under the offscreen platform, without a display), and removes it again. Runs
# as root (CI) or through sudo.
set -euo pipefail
deb=$(realpath "$1")
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 -qq "$@"; }
version=$(dpkg-deb -f "$deb" Version)
tmp=$(mktemp -d)
cleanup() {
  rm -rf "$tmp"
  dpkg-query -W -f='${Status}' morvane 2>/dev/null | grep -q "install ok installed" && apt_get remove -y morvane >/dev/null
  return 0
}
trap cleanup EXIT
fail=0
expect() { # name expected actual
  if [ "$2" = "$3" ]; then echo "ok $1"; else echo "FAIL $1: '$3', want '$2'"; fail=1; fi
}

apt_get install -y "$deb" >/dev/null
expect installed "install ok installed" "$(dpkg-query -W -f='${Status}' morvane)"
expect cli-version "morvane-cli $version" "$(/usr/bin/morvane-cli --version)"
(unset DISPLAY WAYLAND_DISPLAY
 export QT_QPA_PLATFORM=offscreen
 expect desktop-version "morvane $version" "$(/usr/bin/morvane --version)"
 expect plain-version "morvane-plain $version" "$(/usr/bin/morvane-plain --version)"
 exit $fail) || fail=1
/usr/bin/morvane-cli make-demo "$tmp/demo.1CD" >/dev/null
if /usr/bin/morvane-cli report "$tmp/demo.1CD" >"$tmp/report.txt" && grep -q "Справочники.Номенклатура" "$tmp/report.txt"; then
  echo "ok report"
else
  echo "FAIL report"; cat "$tmp/report.txt"; fail=1
fi
for f in /usr/share/man/man1/morvane-cli.1.gz /usr/share/bash-completion/completions/morvane-cli \
         /usr/share/applications/morvane.desktop /usr/share/icons/hicolor/256x256/apps/morvane.png \
         /usr/share/doc/morvane/changelog.gz /usr/share/doc/morvane/copyright; do
  [ -f "$f" ] && echo "ok file $f" || { echo "FAIL missing $f"; fail=1; }
done
complete_words() { # completion-file function words... : what the completion offers for the last word
  local file=$1 fn=$2; shift 2
  (cd "$tmp" && bash -c 'source "$1"; fn=$2; shift 2; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); $fn; echo "${COMPREPLY[*]}"' \
    _ "$file" "$fn" "$@")
}
completions=/usr/share/bash-completion/completions
expect complete-command "report" "$(complete_words $completions/morvane-cli _morvane_cli morvane-cli rep)"
expect complete-format "csv" "$(complete_words $completions/morvane-cli _morvane_cli morvane-cli report demo.1CD --format c)"
expect complete-diff "diff" "$(complete_words $completions/morvane-cli _morvane_cli morvane-cli di)"
expect complete-svg "svg" "$(complete_words $completions/morvane-cli _morvane_cli morvane-cli report demo.1CD --format s)"
expect complete-measure "disk" "$(complete_words $completions/morvane-cli _morvane_cli morvane-cli report demo.1CD --measure d)"
expect complete-fields-option "--fields" "$(complete_words $completions/morvane-cli _morvane_cli morvane-cli report demo.1CD --fie)"
expect complete-file "demo.1CD" "$(complete_words $completions/morvane-cli _morvane_cli morvane-cli report de)"
expect complete-desktop-file "demo.1CD" "$(complete_words $completions/morvane-plain _morvane_desktop morvane-plain d)"
man -l /usr/share/man/man1/morvane-cli.1.gz 2>/dev/null | grep -q -- "--no-deleted" && echo "ok man page" \
  || { echo "FAIL man page"; fail=1; }

apt_get remove -y morvane >/dev/null
if dpkg-query -W -f='${Status}' morvane 2>/dev/null | grep -q "install ok installed" || [ -e /usr/bin/morvane-cli ]; then
  echo "FAIL package still installed after removal"; fail=1
else
  echo "ok removed"
fi
exit $fail
