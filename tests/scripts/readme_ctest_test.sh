#!/usr/bin/env bash
# Every ctest command the README shows, in its shell blocks or its text, as it stands there with
# `build` naming this build folder: each selects tests of this build, so that a test renamed or a
# label dropped cannot leave the README naming none. The commands run with -N, which lists the
# tests they select without running them (the suite runs them itself).
# Usage: readme_ctest_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Shell blocks' lines (without their comments), then the text's code spans, which may wrap.
mapfile -t commands < <(perl -0777 -ne '
  while (/^```sh\n(.*?)^```$/msg) {
    for (split /\n/, $1) { s/\s+#.*//; print "$_\n" if /(^|\s)ctest\s/ }
  }
  s/^```.*?^```$//msg;
  s/\s+/ /g;
  print "$1\n" while /`([^`]*\bctest [^`]*)`/g;
' "$source/README.md")
((${#commands[@]} > 0)) || { echo "FAIL: the README shows no ctest command" >&2; exit 1; }

# `build` is a copy of the build folder's test lists: ctest, even with -N, writes its log into the
# folder it is given, which would replace the log of the suite that runs this test.
(cd "$build" && find . -name CTestTestfile.cmake) | while read -r list; do
  mkdir -p "$work/here/build/$(dirname "$list")"
  cp "$build/$list" "$work/here/build/$list"
done
failures=0
for command in "${commands[@]}"; do
  listed=$(cd "$work/here" && bash -c "$command -N" 2>&1) || true
  count=$(sed -nE 's/^Total Tests: ([0-9]+)$/\1/p' <<<"$listed")
  if [[ ${count:-0} -eq 0 ]]; then
    echo "FAIL: selects no test: $command" >&2
    failures=$((failures + 1))
  else
    echo "$count tests: $command"
  fi
done
((failures == 0))
