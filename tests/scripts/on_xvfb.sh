#!/usr/bin/env bash
# Runs a command on a private Xvfb of the given size, on Qt's X11 platform, and ends the server
# after it. Usage: on_xvfb.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]
set -euo pipefail
size=$1
shift
work=$(mktemp -d)
server=
cleanup() {
  if [[ -n "$server" ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
# -displayfd picks a free display and writes its number once the server accepts clients.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/log" 2>&1 &
server=$!
if ! read -r -t 20 number <"$work/display"; then
  cat "$work/log" >&2
  echo "on_xvfb.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=:$number QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: "$@"
