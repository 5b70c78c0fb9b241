# Sourced by the command-line contract scripts: a scratch folder ($tmp,
# removed on exit), the failure flag ($fail) and two checks that print
# "ok NAME" or "FAIL NAME: ..." and set fail=1 on a failure.
#   check NAME EXPECTED-EXIT COMMAND...   runs COMMAND, its output in $tmp/out and $tmp/err
#                                         (CHECK_TIMEOUT seconds at most when set)
#   contains NAME FILE TEXT               FILE holds TEXT
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() {
  local name=$1 want=$2; shift 2
  if [ -n "${CHECK_TIMEOUT:-}" ]; then
    timeout "$CHECK_TIMEOUT" "$@" >"$tmp/out" 2>"$tmp/err"
  else
    "$@" >"$tmp/out" 2>"$tmp/err"
  fi
  local rc=$?
  if [ "$rc" != "$want" ]; then echo "FAIL $name: exit $rc, want $want"; cat "$tmp/err"; fail=1; else echo "ok $name"; fi
}
contains() {
  if grep -qF -- "$3" "$2"; then echo "ok $1"; else echo "FAIL $1: no '$3' in $2"; cat "$2"; fail=1; fi
}
