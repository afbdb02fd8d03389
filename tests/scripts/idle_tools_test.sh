#!/usr/bin/env bash
# The README's lines that let xss-lock or xautolock start the saver, run as they stand there, each in
# a private Xvfb with this build on the path as `vantrel`: told that the session is idle, the tool
# starts the saver, which shows and ends on a key. xss-lock is told by the X server's own saver
# engaging (`xset s activate`), xautolock by `xautolock -locknow`.
#
# xss-lock gets no system bus here, so that it never marks a real login session locked; without
# logind it aborts just after it has started its locker, so its first start is what is proven.
# Usage: idle_tools_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1 source=$2
work=$(mktemp -d)
server= tool_group=
cleanup() {
  [[ -z $tool_group ]] || kill -- "-$tool_group" 2>/dev/null || true
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ulimit -c 0  # xss-lock's abort leaves no core file behind

# How each tool is told, at once, that the session is idle.
declare -A idle_now=(
  [xss-lock]="xset s activate"
  [xautolock]="xautolock -locknow"
)

# The first shell block after the paragraph that names both tools.
mapfile -t lines < <(awk '/^\*\*Without a screen-saver daemon\*\*/ { found = 1; next }
  found && /^```sh$/ { inside = 1; next } inside && /^```$/ { exit } inside { print }' \
  "$source/README.md")
((${#lines[@]} > 0)) || fail "the README shows no lines for xss-lock or xautolock"

# `vantrel` on the path is this build, noting each start's process id and arguments.
mkdir -p "$work/bin" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cat >"$work/bin/vantrel" <<EOF
#!/bin/sh
echo "\$\$ \$*" >>"$work/started"
exec "$program" "\$@"
EOF
chmod +x "$work/bin/vantrel"

mkfifo "$work/display"
# Between two lines every client leaves: a server that reset then would turn the next tool away.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
read -r -t 20 number <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$number PATH=$work/bin:$PATH XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime DBUS_SESSION_BUS_ADDRESS=disabled:
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/no-system-bus
unset WAYLAND_DISPLAY

# Waits up to the seconds for the command to succeed.
within() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

for line in "${lines[@]}"; do
  tool=
  for name in "${!idle_now[@]}"; do [[ $line == *"$name "* ]] && tool=$name; done
  [[ -n $tool ]] || fail "no way to tell the tool of this line that the session is idle: $line"
  rm -f "$work/started"
  # The line in a session of its own, whose whole group ends after it.
  setsid bash -c "$line"$'\nwait' >"$work/$tool.log" 2>&1 &
  tool_group=$!
  # The tool takes a moment before it listens; until then telling it does nothing.
  within 10 bash -c "${idle_now[$tool]} 2>/dev/null; [[ -s $work/started ]]" ||
    fail "$tool started no saver ($line): $(cat "$work/$tool.log")"
  read -r pid arguments <"$work/started"
  within 10 xdotool search --onlyvisible --pid "$pid" >/dev/null ||
    fail "the saver $tool started (vantrel $arguments) shows no window"
  xdotool key space
  within 10 bash -c "! kill -0 $pid 2>/dev/null" ||
    fail "the saver $tool started (vantrel $arguments) did not end on a key"
  kill -- "-$tool_group" 2>/dev/null || true
  tool_group=
  echo "$tool started vantrel $arguments, which a key ended: $line"
done
