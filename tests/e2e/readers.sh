# Sourced by the end-to-end checks: the readers they need, installed when
# missing (Debian's packages, html-validate from npm into the build folder).
# When a reader cannot be had, the checks are skipped: the script says so and
# ends with 0.

# need_packages LABEL COMMAND=PACKAGE[,PACKAGE...]...
need_packages() {
  local label=$1 want pkgs missing=()
  shift
  for want in "$@"; do
    pkgs=${want#*=}
    command -v "${want%%=*}" >/dev/null || missing+=(${pkgs//,/ })
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  echo "installing ${missing[*]}"
  if ! { $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 update -qq &&
         DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" >/dev/null; }; then
    echo "$label skipped: ${missing[*]} could not be installed"
    exit 0
  fi
}

# need_validator LABEL BUILD: sets validator to html-validate, a pinned
# release that runs on Debian 12's Node 18 and later.
need_validator() {
  local label=$1 tools=$2/e2e-tools
  validator=$tools/node_modules/.bin/html-validate
  [ -x "$validator" ] && return 0
  echo "installing html-validate into $tools"
  mkdir -p "$tools"
  npm install --silent --no-audit --no-fund --save-exact --prefix "$tools" html-validate@9.7.1 >/dev/null ||
    { echo "$label skipped: html-validate could not be installed from npm"; exit 0; }
}
