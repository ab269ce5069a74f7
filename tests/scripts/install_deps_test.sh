#!/usr/bin/env bash
# Runs scripts/install-deps against fake dpkg-query, apt-get, id and sudo on a PATH that holds
# nothing else, so the real package tools can never be reached.
#   install_deps_test.sh PATH/TO/install-deps
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every package the script asks about, as the real dpkg-query would see a full machine.
all_packages() { grep -o '"[^"]*: [^"]*"' "$script" | sed 's/"[^:]*: //; s/"$//' | tr ' ' '\n'; }

make_bin() {
  local bin=$work/bin
  rm -rf "$bin" && mkdir -p "$bin"
  for tool in bash env cat grep; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  # dpkg-query -W -f=FORMAT NAMES...: one line per installed name, "name ii"; unknown names
  # go to stderr with status 1, as dpkg-query does.
  cat >"$bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
echo "dpkg-query $*" >>"$FAKE_LOG"
shift 2
status=0
for name in "$@"; do
  if grep -qx "$name" "$FAKE_INSTALLED"; then echo "$name ii "; else
    echo "dpkg-query: no packages found matching $name" >&2; status=1; fi
done
exit $status
FAKE
  cat >"$bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE_LOG"
if [ "$1" = install ] && [ -z "${FAKE_APT_BROKEN:-}" ]; then
  for name in "$@"; do case $name in -*|install) ;; *) echo "$name" >>"$FAKE_INSTALLED";; esac; done
fi
FAKE
  cat >"$bin/id" <<'FAKE'
#!/usr/bin/env bash
echo "${FAKE_UID:-1000}"
FAKE
  if [ "${1:-}" = with-sudo ]; then
    cat >"$bin/sudo" <<'FAKE'
#!/usr/bin/env bash
echo "sudo $1" >>"$FAKE_LOG"
exec "$@"
FAKE
  fi
  chmod +x "$bin"/*
}

# run NAME: runs the script with the fakes; output in $work/out, status in $status.
run() {
  : >"$work/log"
  PATH=$work/bin FAKE_LOG=$work/log FAKE_INSTALLED=$work/installed \
    "$BASH" "$script" >"$work/out" 2>&1
  status=$?
}

all_packages | sort -u >"$work/all"
[ "$(wc -l <"$work/all")" -gt 20 ] || fail "could not read the package list from $script"

# Everything present: one look-up, no apt-get, no sudo, nothing printed.
make_bin with-sudo
cp "$work/all" "$work/installed"
run
[ $status -eq 0 ] || fail "all present: status $status"
grep -q '^apt-get\|^sudo' "$work/log" && fail "all present: ran $(cat "$work/log")"
[ -s "$work/out" ] && fail "all present: printed $(cat "$work/out")"

# Two missing, as root: named with their purpose, installed in one apt-get install of those two.
grep -vx 'xcompmgr\|clang' "$work/all" >"$work/installed"
FAKE_UID=0 run
[ $status -eq 0 ] || fail "root: status $status: $(cat "$work/out")"
grep -q 'xcompmgr (X tests and the demo)' "$work/out" || fail "root: no reason: $(cat "$work/out")"
[ "$(grep -c '^apt-get install' "$work/log")" -eq 1 ] || fail "root: installs $(cat "$work/log")"
installed_args=$(grep '^apt-get install' "$work/log" | tr ' ' '\n' | grep -v '^-\|^apt-get\|^install$' | sort | tr '\n' ' ')
[ "$installed_args" = "clang xcompmgr " ] || fail "root: asked for '$installed_args'"
grep -q '^sudo' "$work/log" && fail "root: used sudo"

# A virtual name never counts as installed: the list must hold none (qt6-svg-dev provides it).
grep -qx 'libqt6svg6-dev' "$work/all" && fail "the list names the virtual package libqt6svg6-dev"

# Missing as a user with sudo: through sudo.
grep -vx 'xdotool' "$work/all" >"$work/installed"
FAKE_UID=1000 run
[ $status -eq 0 ] || fail "sudo: status $status: $(cat "$work/out")"
grep -q '^sudo env' "$work/log" || fail "sudo: not used: $(cat "$work/log")"
grep -q '^apt-get install .*xdotool' "$work/log" || fail "sudo: not installed: $(cat "$work/log")"

# Missing as a user without sudo: the one command line, a failure, no apt-get.
make_bin
grep -vx 'xdotool\|cmake' "$work/all" >"$work/installed"
FAKE_UID=1000 run
[ $status -ne 0 ] || fail "no sudo: succeeded"
grep -q '^apt-get' "$work/log" && fail "no sudo: ran $(cat "$work/log")"
grep -q 'apt-get install -y --no-install-recommends cmake xdotool$' "$work/out" ||
  fail "no sudo: no command line: $(cat "$work/out")"

# apt-get that installs nothing: a clear failure, not success.
grep -vx 'xdotool' "$work/all" >"$work/installed"
FAKE_UID=0 FAKE_APT_BROKEN=1 run
[ $status -ne 0 ] || fail "broken apt-get: succeeded"
grep -q 'still not installed.*xdotool' "$work/out" || fail "broken apt-get: $(cat "$work/out")"

[ $failures -eq 0 ] && echo "install-deps: all cases pass"
exit $((failures > 0))
