#!/usr/bin/env bash
# Takes pictures of the program itself on a private virtual X server: the configuration dialog,
# the About box and the saver with its default settings, as dialog.png, about.png and saver.png.
#
#   scripts/screenshots.sh [PROGRAM [FOLDER]]    (default: build/app/vantrel, docs)
#
# Needs Xvfb, xdotool, xwd (x11-apps) and netpbm (xwdtopnm, pnmtopng), all in the run set of
# scripts/deps.sh. Prints the path of each picture it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/app/vantrel}
folder=${2:-docs}
mkdir -p "$folder"
work=$(mktemp -d)
pids=()
# Asks a child to end and waits until it has, at most 10 seconds before ending it for good.
end() {
  local state _
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do
    read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" || break
    [[ $state != Z ]] || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
# The programs first, each ended before the next, their X server last: a program whose server
# goes first reports the broken connection.
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do end "${pids[i]}"; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "screenshots.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" LANG=en_US.UTF-8
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

# The window of that title, waiting for it at most 20 seconds.
window() {
  local id
  id=$(timeout 20 xdotool search --sync --name "$1" | head -n 1) || true
  [[ -n $id ]] || { echo "screenshots.sh: no window '$1' appeared" >&2; exit 1; }
  echo "$id"
}

shoot() {  # xwd's arguments for what to take, file
  xwd "${@:1:$#-1}" -silent >"$work/shot.xwd"
  xwdtopnm -quiet "$work/shot.xwd" | pnmtopng -quiet >"${!#}"
  echo "wrote ${!#}"
}

"$program" &
pids+=($!)
dialog=$(window "^Lumarind Screensaver - Configuration$")
sleep 1.5  # the title's first colour change
shoot -id "$dialog" "$folder/dialog.png"

xdotool mousemove --window "$dialog" 269 382 click 1  # "About"
about=$(window "^About$")
sleep 0.5
shoot -id "$about" "$folder/about.png"
end "${pids[-1]}"
unset 'pids[-1]'

"$program" /S &
pids+=($!)
sleep 2.5  # the message is on its way across
shoot -root "$folder/saver.png"
