#!/usr/bin/env bash
# The pictures the run command takes on a machine without a display: the dialog, the About box and
# the saver as PNG files of their sizes, each path printed, and the script ends with exit code 0
# and nothing on standard error (a program outliving its X server would report the lost link).
# Usage: screenshots_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1 source=$2
. "$source/packaging/tests/layout.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$source/scripts/screenshots.sh" "$program" \
  "$work/pictures" 2>"$work/errors"); then
  cat "$work/errors" >&2
  echo "FAIL: screenshots.sh failed" >&2
  exit 1
fi
for picture in dialog:426x406 about:409x203 saver:1024x768; do
  file=$work/pictures/${picture%%:*}.png
  grep -qxF "wrote $file" <<<"$output" || fail "the path of $file is not printed: $output"
  [[ "$(png_size "$file" 2>/dev/null)" == "${picture#*:}" ]] ||
    fail "$file is not a ${picture#*:} PNG picture"
done
[[ ! -s $work/errors ]] || fail "screenshots.sh wrote to standard error: $(cat "$work/errors")"
((failures == 0)) || exit 1
echo "three pictures: $output"
