#!/usr/bin/env bash
# scripts/deps.sh against stand-ins for dpkg-query, id, sudo and apt-get: the non-interactive front
# end reaches apt-get as root and through sudo (whose stand-in clears the environment as sudo
# does), apt's output stays in the log, and a failed install names the package that failed.
# Usage: deps_test.sh SOURCE_DIR
set -euo pipefail
source=$1
. "$source/packaging/tests/layout.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$work/bin/id" <<'EOF'
#!/bin/sh
echo "$FAKE_UID"
EOF
cat >"$work/bin/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$FAKE_CALLS"
exec env -i PATH="$PATH" FAKE_CALLS="$FAKE_CALLS" FAKE_FAIL="$FAKE_FAIL" "$@"
EOF
# Prints what dpkg would, records its front end, and fails for the package named in FAKE_FAIL.
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset} $*" >>"$FAKE_CALLS"
for i in 1 2 3; do echo "Selecting previously unselected package noise$i."; done
case " $* " in
  *" $FAKE_FAIL "*)
    echo "E: Package '$FAKE_FAIL' has no installation candidate" >&2
    exit 100 ;;
esac
EOF
chmod +x "$work/bin/"*

# uid, package to fail (or none), expected exit code, expected sudo calls.
cases=(
  "0 none 0 0"
  "1000 none 0 2"
  "1000 xauth 1 2"
)
for case in "${cases[@]}"; do
  read -r uid fail code sudo_calls <<<"$case"
  calls=$work/calls-$uid-$fail
  : >"$calls"
  status=0
  output=$(PATH="$work/bin:$PATH" FAKE_UID=$uid FAKE_FAIL=$fail FAKE_CALLS=$calls TMPDIR=$work \
    "$source/scripts/deps.sh" run 2>&1) || status=$?
  label="uid $uid, failing $fail"
  ((status == code)) || fail "$label: exit code $status, not $code: $output"
  [[ $(grep -c '^sudo ' "$calls" || true) == "$sudo_calls" ]] ||
    fail "$label: sudo called other than $sudo_calls times: $(cat "$calls")"
  if grep '^apt-get' "$calls" | grep -qv 'DEBIAN_FRONTEND=noninteractive '; then
    fail "$label: apt-get ran without the non-interactive front end: $(cat "$calls")"
  fi
  if grep -q noise <<<"${output%%the log\'s last lines*}"; then
    fail "$label: apt's output reached the terminal: $output"
  fi
  grep -q '^deps.sh: installing .*xvfb xauth' <<<"$output" ||
    fail "$label: the packages being installed are not named: $output"
  if ((code != 0)); then
    grep -q "FAILED: installing .*(failed: $fail)" <<<"$output" ||
      fail "$label: the failed package is not named: $output"
  elif [[ -n $(find "$work" -maxdepth 1 -name 'lumarind-deps.*') ]]; then
    fail "$label: the log of a good install is left behind"
  fi
done
((failures == 0)) || exit 1
echo "deps.sh installs quietly and without questions, as root and through sudo"
