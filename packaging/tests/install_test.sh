#!/usr/bin/env bash
# Installs the build by the README's lines, as they stand there with `build` naming this build
# folder, and checks every installed file: into `~/.local` of a home of the test's, and by the line
# for the system-wide prefix with DESTDIR in place of sudo.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
. "$(dirname "$0")/layout.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The README's line and its alternative: "COMMAND # or: sudo COMMAND (into PREFIX)".
block=$(awk '$0 == "#### Into a prefix" { found = 1; next }
  found && /^```sh$/ { inside = 1; next } inside && /^```$/ { exit } inside { print }' \
  "$source/README.md")
line=$(sed -E 's/[[:space:]]*#.*//' <<<"$block")
alternative=$(sed -nE 's/.*# or: sudo (.*) \(into ([^)]*)\)$/\1/p' <<<"$block")
system_prefix=$(sed -nE 's/.*# or: sudo (.*) \(into ([^)]*)\)$/\2/p' <<<"$block")
[[ -n $line && -n $alternative && -n $system_prefix ]] ||
  { echo "FAIL: the README shows no install line with its alternative: $block" >&2; exit 1; }

mkdir "$work/here" "$work/home"
ln -s "$(cd "$build" && pwd)" "$work/here/build"
install() {  # description, command line, environment...
  local description=$1 command=$2
  shift 2
  if ! (cd "$work/here" && env "$@" bash -c "$command") >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: $description failed: $command" >&2
    exit 1
  fi
}
install "the install into a prefix" "$line" HOME="$work/home"
check_tree "$work/home/.local" "$source"
install "the system-wide install" "$alternative" DESTDIR="$work/system"
check_tree "$work/system$system_prefix" "$source"

((failures == 0)) || exit 1
echo "installed trees are complete and valid: $line; $alternative"
