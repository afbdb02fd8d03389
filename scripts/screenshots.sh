#!/usr/bin/env bash
# Makes the screenshots in docs/ from the program itself, each run on a private virtual X server:
# the configuration dialog, the About box and the saver with its default settings.
# Needs Xvfb, xdotool, xwd (x11-apps) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/app/vantrel}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$work/display")"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" LANG=en_US.UTF-8
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

shoot() {  # window id, file
  xwd -id "$1" -silent | convert xwd:- "$2"
  echo "wrote $2"
}

"$program" &
pids+=($!)
dialog=$(xdotool search --sync --name "^Lumarind Screensaver - Configuration$" | head -n 1)
sleep 1.5  # the title's first colour change
shoot "$dialog" docs/dialog.png

xdotool mousemove --window "$dialog" 269 382 click 1  # "About"
about=$(xdotool search --sync --name "^About$" | head -n 1)
sleep 0.5
shoot "$about" docs/about.png
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true

"$program" /S &
pids+=($!)
sleep 2.5  # the message is on its way across
xwd -root -silent | convert xwd:- docs/saver.png
echo "wrote docs/saver.png"
