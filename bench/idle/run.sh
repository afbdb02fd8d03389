#!/usr/bin/env bash
# What the idle watcher costs while it waits: `vantrel --idle` on a private Xvfb with a private
# session bus (so that it serves the inhibit service, as on a plain X11 session), measured from
# outside over a stretch of real time: CPU time, wake-ups (context switches of all its threads)
# and memory (resident, proportional, peak).
#
#   bench/idle/run.sh [--seconds S] [--short] [--vantrel PATH]
#
# --seconds S   how long to measure (default 60; 3600 for an hour); the idle time is 10 minutes
#               longer, so that the saver never starts
# --short       5 s, for the test command
# --vantrel     the program to measure (default build/app/vantrel)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=60
vantrel=$root/build/app/vantrel
while (($#)); do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --short) seconds=5; shift ;;
    --vantrel) vantrel=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds S] [--short] [--vantrel PATH]" >&2; exit 2 ;;
  esac
done
[[ -x $vantrel ]] || { echo "no program at $vantrel: build it first" >&2; exit 1; }
minutes=$((seconds / 60 + 10))

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A free display, picked by the server itself.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 -u "$displayfd" display || { echo "Xvfb did not start" >&2; exit 1; }
dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/bus ]] && break; sleep 0.1; done
[[ -s $work/bus ]] || { echo "dbus-daemon did not start" >&2; exit 1; }

mkdir -m 700 "$work/runtime" "$work/config"
DISPLAY=:$display DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus") XDG_RUNTIME_DIR=$work/runtime \
  XDG_CONFIG_HOME=$work/config "$vantrel" --idle "$minutes" &
watcher=$!
pids+=("$watcher")

# A watcher that ended says why on its own output; the server's log goes with it, as the work
# folder does not stay.
ended() {
  local status=0
  wait "$watcher" || status=$?
  echo "the watcher ended $1 (exit status $status)" >&2
  sed 's/^/  Xvfb: /' "$work/xvfb.log" >&2
  exit 1
}

# Settled once it serves on the bus.
for _ in $(seq 100); do
  kill -0 "$watcher" 2>/dev/null || ended "as it started"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus") dbus-send --session --print-reply \
    --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.ScreenSaver 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done
sleep 1

ticks() { awk '{print $14 + $15}' "/proc/$watcher/stat"; }
switches() {
  cat /proc/"$watcher"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n}'
}
threads() { ls /proc/"$watcher"/task | wc -l; }

ticks0=$(ticks)
switches0=$(switches)
sleep "$seconds"
kill -0 "$watcher" 2>/dev/null || ended early
ticks1=$(ticks)
switches1=$(switches)
hz=$(getconf CLK_TCK)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$watcher/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$watcher/status")
pss=$(awk '/^Pss:/ {print $2}' "/proc/$watcher/smaps_rollup")
private=$(awk '/^Private_(Clean|Dirty):/ {n += $2} END {print n}' "/proc/$watcher/smaps_rollup")

awk -v s="$seconds" -v t=$((ticks1 - ticks0)) -v hz="$hz" -v w=$((switches1 - switches0)) \
  -v rss="$rss" -v hwm="$hwm" -v pss="$pss" -v priv="$private" -v th="$(threads)" -v m="$minutes" 'BEGIN {
  printf "idle watcher, waiting %d s on X11 (vantrel --idle %d, %d threads)\n", s, m, th
  printf "  CPU time            %8.1f ms   (%.1f ms an hour)\n", t * 1000 / hz, t * 1000 / hz * 3600 / s
  printf "  wake-ups            %8d      (%.0f an hour)\n", w, w * 3600 / s
  printf "  resident            %8.1f MB   (target < 15 MB: %s)\n", rss / 1024, rss < 15 * 1024 ? "met" : "MISSED"
  printf "  peak resident       %8.1f MB\n", hwm / 1024
  printf "  proportional (PSS)  %8.1f MB\n", pss / 1024
  printf "  private             %8.1f MB\n", priv / 1024
}'
