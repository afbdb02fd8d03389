#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks every installed file.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
. "$(dirname "$0")/layout.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi
check_tree "$work/prefix" "$source"

((failures == 0)) || exit 1
echo "installed tree is complete and valid"
