#!/usr/bin/env bash
# Whole-program benchmark of the saver (vantrel /S) beside the floor program (saverfloor), the Qt
# clock (qtclock), Qt's own start (qtstart) and the peers fontglide, xdaliclock and phosphor, each
# on a private Xvfb, at 1920x1080, 3840x2160 and 5120x2880. See bench/saver/README.md for what it
# measures and how.
#
#   bench/saver/run.sh [--seconds N] [--rounds N] [--sizes "WxH ..."] [--short] [--no-peers]
#                      [--before PATH] [--displays FROM-TO] [--cpus LIST] [--warmup S]
#                      [--sample-rate HZ] [--no-install] [--vantrel PATH]
#
# Every round launches every case once, in an order that turns from round to round; the figures
# are medians over the rounds with their range, and each ratio is taken within one round. The
# measured time defaults to 20 s (SAVER_BENCH_SECONDS), the rounds to 5 (SAVER_BENCH_ROUNDS);
# --short measures 2 s in one round at 1920x1080, without the peers, for CI, after a 2 s warm-up
# that passes the saver's first clock tick (see --warmup in bench/saver/README.md).
# --vantrel (SAVER_BENCH_VANTREL) runs a binary built elsewhere instead of building one; --before
# runs another build beside it as the cases before-*. --displays (default 7300-7399) are the X
# display numbers the private servers may take; --cpus pins programs and servers with taskset.
# Exit code: 0 when every run worked (a missed target is reported, not an error), 1 when a run
# failed (a program ended early, or no frame appeared), 2 on bad usage.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${SAVER_BENCH_SECONDS:-20}
warmup=${SAVER_BENCH_WARMUP:-3}
sample_rate=${SAVER_BENCH_SAMPLE_RATE:-500}
build=${SAVER_BENCH_BUILD_DIR:-$root/build-bench}
vantrel=${SAVER_BENCH_VANTREL:-}
before=${SAVER_BENCH_BEFORE:-}
install=1
rounds=${SAVER_BENCH_ROUNDS:-5}
sizes=${SAVER_BENCH_SIZES:-1920x1080 3840x2160 5120x2880}
displays=${SAVER_BENCH_DISPLAYS:-7300-7399}
cpus=${SAVER_BENCH_CPUS:-}
peers=1

usage() { sed -n '2,20s/^# \{0,1\}//p' "$0"; }
while (($#)); do
  case $1 in
    --seconds) seconds=${2:?--seconds needs a value}; shift 2 ;;
    --short) seconds=2 rounds=1 peers=0 sizes=1920x1080 warmup=2; shift ;;
    --rounds | --repeat) rounds=${2:?$1 needs a value}; shift 2 ;;
    --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
    --no-peers) peers=0; shift ;;
    --before) before=${2:?--before needs a path}; shift 2 ;;
    --displays) displays=${2:?--displays needs a range}; shift 2 ;;
    --cpus) cpus=${2:?--cpus needs a list}; shift 2 ;;
    --warmup) warmup=${2:?--warmup needs a value}; shift 2 ;;
    --sample-rate) sample_rate=${2:?--sample-rate needs a value}; shift 2 ;;
    --no-install) install=0; shift ;;
    --vantrel) vantrel=${2:?--vantrel needs a path}; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "run.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
  esac
done
for value in "$seconds" "$warmup" "$sample_rate"; do
  [[ $value =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "run.sh: not a number: $value" >&2; exit 2; }
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --rounds needs a whole number above 0" >&2; exit 2; }
for size in $sizes; do
  [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "run.sh: not a size: $size" >&2; exit 2; }
done
[[ $displays =~ ^([0-9]+)-([0-9]+)$ ]] && ((BASH_REMATCH[1] <= BASH_REMATCH[2])) ||
  { echo "run.sh: --displays needs FROM-TO, such as 7300-7399" >&2; exit 2; }
display_from=${BASH_REMATCH[1]} display_to=${BASH_REMATCH[2]}
[[ -z $cpus || $cpus =~ ^[0-9]+([,-][0-9]+)*$ ]] ||
  { echo "run.sh: --cpus needs a list of cores, such as 12-14" >&2; exit 2; }
awk -v s="$seconds" -v r="$sample_rate" 'BEGIN { exit !(s > 0 && r > 0) }' ||
  { echo "run.sh: --seconds and --sample-rate must be above 0" >&2; exit 2; }
pin=()
[[ -z $cpus ]] || pin=(taskset -c "$cpus")

# Whatever this script started ends with it, and its temporary folder goes.
work='' xvfb_pid='' program_pid='' helper_pid='' bus_pid='' bus_address=''
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  local pid
  for pid in "$helper_pid" "$program_pid" "$xvfb_pid" "$bus_pid"; do
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  [[ -z $work ]] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fontglide=/usr/libexec/xscreensaver/fontglide
phosphor=/usr/libexec/xscreensaver/phosphor
xdaliclock=/usr/bin/xdaliclock
peer_text='echo Coming soon'  # the saver's default message; keeps the peers off the network
declare -A interval=([default]=101 [1ms]=1)

# --- what the benchmark needs --------------------------------------------------------------------
# The test set holds everything the benchmark needs: Xvfb, the helpers' libraries, the peers.
((install == 0)) || "$root/scripts/deps.sh" test
peer_cases=()
if ((peers)); then
  for program in "$fontglide" "$phosphor" "$xdaliclock"; do
    [[ -x $program ]] || { echo "run.sh: $program not found" >&2; exit 1; }
  done
  peer_cases=(fontglide phosphor xdaliclock)
fi

# --- build -----------------------------------------------------------------------------------------
mkdir -p "$build"
log=$build/saver-bench-build.log
if [[ -z $vantrel ]]; then
  echo "Building vantrel in $build"
  if ! { cmake -S "$root" -B "$build" && cmake --build "$build" -j"$(nproc)" --target vantrel; } \
    >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "run.sh: vantrel does not build (log: $log); --vantrel PATH runs another build" >&2
    exit 1
  fi
  vantrel=$build/app/vantrel
fi
[[ -x $vantrel ]] || { echo "run.sh: no program at $vantrel" >&2; exit 1; }
vantrel=$(realpath "$vantrel")
if [[ -n $before ]]; then
  [[ -x $before ]] || { echo "run.sh: no program at $before" >&2; exit 1; }
  before=$(realpath "$before")
fi
echo "Building saverprobe, saverfloor, qtclock and qtstart"
# Built on their own, so that they need neither the project's build folder nor its libraries.
{ cmake -S "$root/bench/saver" -B "$build/saverprobe-standalone" &&
  cmake --build "$build/saverprobe-standalone" -j4; } >"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; echo "run.sh: a helper of the benchmark does not build" >&2; exit 1; }
probe=$build/saverprobe-standalone/saverprobe
floor=$build/saverprobe-standalone/saverfloor
qtclock=$build/saverprobe-standalone/qtclock
qtstart=$build/saverprobe-standalone/qtstart
# The idle watcher, where the saver has one and a session bus can be had for it: it waits on the
# session's idle time.
idle_case=()
if "$vantrel" --help 2>/dev/null | grep -q -- '--idle' && command -v dbus-daemon >/dev/null; then
  idle_case=(idle)
fi

# --- the private world -----------------------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/saver-bench.XXXXXX")
if ((${#idle_case[@]})); then
  dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
  bus_pid=$!
  for ((i = 0; i < 100; i++)); do
    [[ -s $work/bus ]] && break
    sleep 0.05
  done
  bus_address=$(head -n1 "$work/bus")
  [[ -n $bus_address ]] || { echo "run.sh: dbus-daemon gave no address" >&2; exit 1; }
fi

calc() { awk "BEGIN { $1 }"; }  # an awk program on numbers given in its text
# Waits in the background, so that a signal is handled at once, not when the wait is over.
pause() {
  sleep "$1" &
  wait "$!"
}
sleep_until() {  # an EPOCHREALTIME stamp
  pause "$(calc "d = $1 - $EPOCHREALTIME; printf \"%.6f\", (d > 0 ? d : 0)")"
}
# Nanoseconds on a CPU of all the living threads of a process (the first field of schedstat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
# Voluntary context switches of all its living threads: how often it went to sleep to wait.
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches:/ { s += $2 } END { printf "%d", s }'
}
vm_hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
value_of() { sed -n "s/^$1=//p" "$2" | head -n1; }
is_number() { [[ $1 =~ ^[0-9]+([.][0-9]+)?$ ]]; }
# "median [least-largest]" of the numbers given, with the decimals asked; "n/a" when none.
summary() {
  local decimals=$1
  shift
  # A case with no figure of this kind (the idle watcher has no first frame) summarises as n/a.
  printf '%s\n' "$@" | { grep -E '^-?[0-9]+([.][0-9]+)?$' || true; } | sort -g |
    awk -v d="$decimals" '{ v[NR] = $1 }
      END { if (!NR) { print "n/a"; exit }
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            if (NR == 1) printf "%.*f\n", d, m
            else printf "%.*f [%.*f-%.*f]\n", d, m, d, v[1], d, v[NR] }'
}
median_of() { summary 6 "$@" | cut -d' ' -f1; }
largest_of() {
  printf '%s\n' "$@" | grep -E '^[0-9]+([.][0-9]+)?$' | sort -g | tail -n1 | grep . || echo n/a
}

start_xvfb() {
  local fdfile=$work/displayfd n i
  for ((n = display_from; n <= display_to; n++)); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    : >"$fdfile"
    # -br: a black root, so that the first non-black pixel is the program's.
    "${pin[@]}" Xvfb ":$n" -displayfd 3 -screen 0 "${size}x24" -br -nolisten tcp -noreset \
      3>"$fdfile" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 1000; i++)); do
      [[ $(<"$fdfile") == *[0-9]* ]] && break  # written in one go, once the server is up
      kill -0 "$xvfb_pid" 2>/dev/null || break  # taken meanwhile by another server
      sleep 0.01
    done
    if [[ $(<"$fdfile") == *[0-9]* ]]; then
      DISPLAY=:$n
      export DISPLAY
      return 0
    fi
    stop_xvfb
  done
  cat "$work/xvfb.log" >&2
  echo "run.sh: no free display in $display_from-$display_to" >&2
  exit 1
}
stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# Starts the program of case $1 in the background and sets program_pid.
launch() {
  local log=$work/$1.log program=$vantrel
  case $1 in
    saver-* | before-*)
      [[ $1 == before-* ]] && program=$before
      XDG_CONFIG_HOME="$work/config-${1#*-}" XDG_RUNTIME_DIR="$work/runtime-$1" \
        "${pin[@]}" "$program" /S >>"$log" 2>&1 &
      ;;
    idle)
      # An hour's idle time, so that it only waits; on a session bus of its own, where it serves
      # the inhibit service as on a plain X11 session.
      XDG_CONFIG_HOME="$work/config-default" XDG_RUNTIME_DIR="$work/runtime-$1" \
        DBUS_SESSION_BUS_ADDRESS=$bus_address "${pin[@]}" "$vantrel" --idle 60 >>"$log" 2>&1 &
      ;;
    floor-*) "${pin[@]}" "$floor" --interval "${interval[${1#floor-}]}" >>"$log" 2>&1 & ;;
    qtclock) "${pin[@]}" "$qtclock" >>"$log" 2>&1 & ;;
    fontglide) "${pin[@]}" "$fontglide" -root -scroll -program "$peer_text" >>"$log" 2>&1 & ;;
    phosphor) "${pin[@]}" "$phosphor" -root -program "$peer_text" >>"$log" 2>&1 & ;;
    xdaliclock)
      # A GTK window at its own size, with no window manager, session bus or stored settings.
      XDG_CONFIG_HOME="$work/config-default" XDG_RUNTIME_DIR="$work/runtime-$1" \
        GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 "${pin[@]}" "$xdaliclock" >>"$log" 2>&1 &
      ;;
  esac
  program_pid=$!
}
# Whether case $1 draws the saver's picture (and so can be timed to a complete frame and have its
# band steps decoded).
is_band_case() { [[ $1 == saver-* || $1 == before-* || $1 == floor-* ]]; }

# Starts a fresh Xvfb and the program of case $1 on it, with the first-frame probe watching;
# returns once the frame is there (or after 10 s). Sets launch_stamp, and first_ms (the complete
# frame; for the other cases the first non-black one), "none" when not seen. The idle watcher
# shows nothing and is not watched.
launch_and_time_first_frame() {
  local name=$1 out=$work/first-frame.out mode=() stamp
  start_xvfb
  launch_stamp=$EPOCHREALTIME first_ms=none
  if [[ $name == idle ]]; then
    launch "$name"
    return 0
  fi
  is_band_case "$name" || mode=(--any)
  watch_first_frame "$out" "$work/$name.log" "${mode[@]}"
  launch_stamp=$EPOCHREALTIME
  launch "$name"
  wait "$helper_pid" || true
  helper_pid=''
  stamp=$(value_of complete_us "$out")
  first_ms=$(ms_since_launch "$stamp")
}

# Milliseconds from launch_stamp to the wall-clock microseconds $1; "none" when there are none.
ms_since_launch() {
  calc "t = ${1:-0}; if (t > 0) printf \"%.1f\", t / 1000 - $launch_stamp * 1000; else print \"none\""
}

# Starts the first-frame probe (output to $1, errors to $2, further arguments its mode) and
# returns once it watches.
watch_first_frame() {
  local out=$1 log=$2
  shift 2
  : >"$out"
  "$probe" first-frame "$@" --timeout 10 >"$out" 2>>"$log" &
  helper_pid=$!
  until grep -q '^ready' "$out"; do
    kill -0 "$helper_pid" 2>/dev/null || { echo "run.sh: saverprobe failed" >&2; exit 1; }
    sleep 0.005
  done
}

# Qt's own start in round $1: from just before the exec of qtstart until its QApplication stands,
# on a fresh Xvfb that the first-frame probe watches, as in every other launch.
time_qt_start() {
  local out=$work/qtstart.out log=$work/qtstart.log stamp
  start_xvfb
  watch_first_frame "$work/first-frame.out" "$log" --any
  launch_stamp=$EPOCHREALTIME
  if ! "${pin[@]}" "$qtstart" >"$out" 2>>"$log"; then
    echo "run.sh: qtstart failed; its output:" >&2
    sed 's/^/    /' "$log" >&2
    failed=1
  fi
  kill "$helper_pid" 2>/dev/null || true
  wait "$helper_pid" 2>/dev/null || true
  helper_pid=''
  stop_xvfb
  stamp=$(value_of qapp_us "$out")
  result[$size/qtstart/$1.qs]=$(ms_since_launch "$stamp")
}

# Whether the program still runs; else shows its output and marks the run failed.
check_alive() {
  kill -0 "$program_pid" 2>/dev/null && return 0
  echo "run.sh: $1 ended before its time; its output:" >&2
  sed 's/^/    /' "$work/$1.log" >&2
  failed=1
  wait "$program_pid" || true
  program_pid=
  stop_xvfb
  return 1
}

# Ends the program with SIGTERM and its Xvfb; sets exit_code.
terminate() {
  kill -TERM "$program_pid"
  exit_code=0
  wait "$program_pid" || exit_code=$?
  program_pid=
  stop_xvfb
}

# Per round, result[SIZE/CASE/ROUND.KEY]; over the rounds, result[SIZE/CASE.KEY].
declare -A result
failed=0

prepare_settings() {
  rm -rf "$work"/config-* "$work"/runtime-*
  mkdir -p "$work/config-default" "$work/config-1ms"
  printf '[Config]\nBanner=200\n' >"$work/config-1ms/halvex.INI"
  local name
  for name in "${cases[@]}"; do
    mkdir -p "$work/runtime-$name"
    chmod 700 "$work/runtime-$name"
  done
}

# One launch of case $1 in round $2: its first frame, then CPU of it and of its X server, its
# wake-ups and its peak memory over the measured time.
measure_once() {
  local name=$1 key=$size/$1/$2 t1 t2 p1 p2 x1 x2 w1 w2
  launch_and_time_first_frame "$name"
  # The saver's first clock tick, a second after its show, resizes the clock once (see the
  # warm-up in the README): a warm-up that ends before it counts that one-off.
  if [[ $name == saver-* || $name == before-* ]] && is_number "$first_ms" &&
    calc "exit !($first_ms + 1000 > $warmup * 1000)"; then
    echo "    warning: $name showed its first frame $first_ms ms after the launch; its first" \
      "tick falls after the ${warmup} s warm-up (raise --warmup)" >&2
  fi
  sleep_until "$(calc "printf \"%.6f\", $launch_stamp + $warmup")"
  check_alive "$name" || return 0
  t1=$EPOCHREALTIME p1=$(cpu_ns "$program_pid") x1=$(cpu_ns "$xvfb_pid") w1=$(wakeups "$program_pid")
  pause "$seconds"
  check_alive "$name" || return 0
  t2=$EPOCHREALTIME p2=$(cpu_ns "$program_pid") x2=$(cpu_ns "$xvfb_pid") w2=$(wakeups "$program_pid")
  result[$key.hwm]=$(calc "printf \"%.1f\", $(vm_hwm_kb "$program_pid") * 1024 / 1e6")
  local wall
  wall=$(calc "printf \"%.6f\", $t2 - $t1")
  result[$key.cpu]=$(calc "printf \"%.3f\", 100 * ($p2 - $p1) / 1e9 / $wall")
  result[$key.xcpu]=$(calc "printf \"%.3f\", 100 * ($x2 - $x1) / 1e9 / $wall")
  result[$key.sum]=$(calc "printf \"%.3f\", 100 * ($p2 - $p1 + $x2 - $x1) / 1e9 / $wall")
  result[$key.wake]=$(calc "printf \"%.2f\", ($w2 - $w1) / $wall")
  result[$key.ff]=$first_ms
  terminate
  result[$key.rc]=$exit_code
  if is_band_case "$name" && [[ $first_ms == none ]]; then
    echo "run.sh: $name showed no complete frame" >&2
    failed=1
  fi
}

# One more launch of band case $1, with the sampler counting its steps.
sample_steps() {
  local name=$1 key=$size/$1 out=$work/$1.sampler
  launch_and_time_first_frame "$name"
  sleep_until "$(calc "printf \"%.6f\", $launch_stamp + $warmup")"
  check_alive "$name" || return 0
  "$probe" band --rows 42 --seconds "$seconds" --rate "$sample_rate" >"$out" &
  helper_pid=$!
  wait "$helper_pid" || { echo "run.sh: saverprobe failed" >&2; exit 1; }
  helper_pid=''
  check_alive "$name" || return 0
  terminate
  for k in changes_per_s steps_per_s max_steps_in_interval off_grid undecodable; do
    result[$key.$k]=$(value_of "$k" "$out")
  done
  echo "    $name sampler: $(tr '\n' ' ' <"$out")"
  if [[ ${result[$key.undecodable]} != 0 || ${result[$key.off_grid]} != 0 ]]; then
    echo "    warning: some band samples of $name did not decode; the step count may be off" >&2
  fi
  if ((${result[$key.max_steps_in_interval]:-0} >= 33)); then
    echo "    warning: half a pass or more between two samples; raise --sample-rate" >&2
  fi
}

# A peer's frames: the whole screen, as fast as the server answers, in one more launch.
sample_screen() {
  local name=$1 out=$work/$1.sampler
  launch_and_time_first_frame "$name"
  sleep_until "$(calc "printf \"%.6f\", $launch_stamp + $warmup")"
  check_alive "$name" || return 0
  "$probe" screen --seconds "$seconds" --rate 0 >"$out" &
  helper_pid=$!
  wait "$helper_pid" || { echo "run.sh: saverprobe failed" >&2; exit 1; }
  helper_pid=''
  check_alive "$name" || return 0
  terminate
  result[$size/$name.changes_per_s]=$(value_of changes_per_s "$out")
}

# Folds the rounds of case $1 into median [range] figures.
summarise_case() {
  local name=$1 k r values decimals
  for k in cpu xcpu sum wake hwm ff qs rc; do
    values=()
    for ((r = 1; r <= rounds; r++)); do values+=("${result[$size/$name/$r.$k]:-}"); done
    case $k in
      hwm | qs) decimals=1 ;; ff) decimals=0 ;; *) decimals=2 ;;
    esac
    if [[ $k == rc ]]; then
      result[$size/$name.rc]=$(
        IFS=/
        echo "${values[*]}"
      )
      continue
    fi
    result[$size/$name.$k]=$(summary "$decimals" "${values[@]}")
    result[$size/$name.$k.median]=$(median_of "${values[@]}")
    result[$size/$name.$k.max]=$(largest_of "${values[@]}")
  done
}

# The ratio of figure $3 of case $1 to case $2, taken in each round: median [range].
round_ratio() {
  local a=$1 b=$2 k=$3 r x y values=()
  for ((r = 1; r <= rounds; r++)); do
    x=${result[$size/$a/$r.$k]:-} y=${result[$size/$b/$r.$k]:-}
    is_number "$x" && is_number "$y" && [[ $y != 0 && ! $y =~ ^0+(\.0+)?$ ]] || continue
    values+=("$(calc "printf \"%.4f\", $x / $y")")
  done
  summary 2 "${values[@]}"
}

# A figure of the saver's start at the defaults, taken in each round from f, s (the floor's and
# the saver's first frame) and q (Qt's own start) by the awk expression $1: median [range].
round_start_figure() {
  local r f s q values=()
  for ((r = 1; r <= rounds; r++)); do
    f=${result[$size/floor-default/$r.ff]:-} s=${result[$size/saver-default/$r.ff]:-}
    q=${result[$size/qtstart/$r.qs]:-}
    if ! is_number "$f" || ! is_number "$s" || ! is_number "$q"; then continue; fi
    values+=("$(calc "f = $f; s = $s; q = $q; printf \"%.4f\", $1")")
  done
  summary 1 "${values[@]}"
}

echo "Saver: $vantrel"
[[ -z $before ]] || echo "Before: $before"
echo "Floor: $floor"
echo "Qt clock: $qtclock"
echo "Qt's own start: $qtstart"
((peers)) && echo "Peers: fontglide -root -scroll, phosphor -root (both -program '$peer_text')," \
  "xdaliclock (a window of its own size); each at its defaults"
((${#idle_case[@]})) ||
  echo "Idle watcher: this build has no --idle (or there is no dbus-daemon); not measured"
[[ -z $cpus ]] || echo "Pinned to cores $cpus"
befores=()
[[ -z $before ]] || befores=(before-default before-1ms)
first_size=${sizes%% *}
for size in $sizes; do
  # The idle watcher draws nothing and Qt's own start is the same at every size: they are
  # measured at the first size only.
  cases=(floor-default saver-default "${befores[@]:0:1}" qtclock floor-1ms saver-1ms
    "${befores[@]:1:1}")
  [[ $size == "$first_size" ]] && cases+=("${idle_case[@]}" qtstart)
  cases+=("${peer_cases[@]}")
  prepare_settings
  for ((round = 1; round <= rounds; round++)); do
    # The order turns by one case a round, so that no case always comes first or last.
    n=${#cases[@]}
    order=()
    for ((i = 0; i < n; i++)); do order+=("${cases[(i + round - 1) % n]}"); done
    echo "--- $size round $round of $rounds: ${order[*]}"
    for name in "${order[@]}"; do
      if [[ $name == qtstart ]]; then
        time_qt_start "$round"
      else
        measure_once "$name" "$round"
      fi
    done
  done
  for name in "${cases[@]}"; do
    summarise_case "$name"
    if [[ $name == qtstart ]]; then
      echo "    qtstart: QApplication after ms ${result[$size/qtstart.qs]}"
      continue
    fi
    if is_band_case "$name"; then
      sample_steps "$name"
    elif [[ $name != idle && $name != qtclock ]]; then
      sample_screen "$name"
    fi
    echo "    $name: CPU % ${result[$size/$name.cpu]}  X ${result[$size/$name.xcpu]}" \
      "wake-ups/s ${result[$size/$name.wake]}  VmHWM MB ${result[$size/$name.hwm]}" \
      "first frame ms ${result[$size/$name.ff]}  exit ${result[$size/$name.rc]}"
  done
done

# --- the tables ----------------------------------------------------------------------------------
r() { echo "${result[$1]:-n/a}"; }
verdict() {  # value op limit
  is_number "$1" || { echo MISSED; return; }
  calc "print (($1 $2 $3) ? \"met\" : \"MISSED\")"
}
row() { printf '%-30s %-20s %-20s %-20s %-20s %-12s %s\n' "$@"; }
peer_row() { printf '%-30s %-20s %-20s %-20s\n' "$@"; }
have_before() { [[ -n $before ]]; }

# Table of the cases at speed $2 (default or 1ms) at size $1.
table() {
  local size=$1 speed=$2 f s b x goal
  f=$size/floor-$speed s=$size/saver-$speed b=$size/before-$speed
  echo
  if [[ $speed == default ]]; then
    echo "$size, defaults (a step every 101 ms)"
  else
    echo "$size, a step every 1 ms (Banner=200)"
  fi
  local q=- qw=- qf=- qh=- qx=-
  if [[ $speed == default ]]; then
    q=$(r "$size/qtclock.sum") qx=$(r "$size/qtclock.cpu") qw=$(r "$size/qtclock.wake")
    qf=$(r "$size/qtclock.ff") qh=$(r "$size/qtclock.hwm")
  fi
  local bc=- bx=- bs=- bw=- bh=- bf=- bsteps=-
  if have_before; then
    bc=$(r "$b.cpu") bx=$(r "$b.xcpu") bs=$(r "$b.sum") bw=$(r "$b.wake") bh=$(r "$b.hwm")
    bf=$(r "$b.ff") bsteps=$(r "$b.steps_per_s")
  fi
  row figure floor saver before "Qt clock" target verdict
  row "program CPU, %" "$(r "$f.cpu")" "$(r "$s.cpu")" "$bc" "$qx" "" ""
  row "X server CPU, %" "$(r "$f.xcpu")" "$(r "$s.xcpu")" "$bx" - "" ""
  row "program + X server, %" "$(r "$f.sum")" "$(r "$s.sum")" "$bs" "$q" "" ""
  local limit=1.3
  [[ $speed == 1ms ]] && limit=0.8
  x=$(round_ratio "saver-$speed" "floor-$speed" sum)
  row "  saver / floor" "" "$x" \
    "$(have_before && round_ratio "before-$speed" "floor-$speed" sum || echo -)" \
    "$([[ $speed == default ]] && round_ratio qtclock "floor-$speed" sum || echo -)" \
    "<= ${limit}x" "$(verdict "${x%% *}" '<=' "$limit")"
  have_before && row "  saver / before" "" "$(round_ratio "saver-$speed" "before-$speed" sum)" "" "" "" ""
  [[ $speed == default ]] &&
    row "  saver / Qt clock" "" "$(round_ratio "saver-$speed" qtclock sum)" "" "" "" ""
  local steps asked
  steps=$(r "$s.steps_per_s")
  asked=$(calc "printf \"%.2f\", 1000 / ${interval[$speed]}")
  if [[ $speed == 1ms ]]; then
    row "band steps/s (1000 asked)" "$(r "$f.steps_per_s")" "$steps" "$bsteps" - ">= 980" \
      "$(verdict "$steps" '>=' 980)"
  else
    row "band steps/s ($asked asked)" "$(r "$f.steps_per_s")" "$steps" "$bsteps" - "" ""
  fi
  # Wake-ups: at most one a step and one a clock tick, and a tenth more.
  goal=$(calc "printf \"%.2f\", 1.1 * ($asked + 1)")
  x=$(r "$s.wake")
  if [[ $speed == default ]]; then
    row "wake-ups/s" "$(r "$f.wake")" "$x" "$bw" "$qw" "<= $goal" "$(verdict "${x%% *}" '<=' "$goal")"
  else
    row "wake-ups/s" "$(r "$f.wake")" "$x" "$bw" - "" ""
  fi
  x=$(r "$s.hwm")
  row "peak memory VmHWM, MB" "$(r "$f.hwm")" "$x" "$bh" "$qh" "< 40" \
    "$(verdict "$(r "$s.hwm.max")" '<' 40)"
  row "first frame, ms (**)" "$(r "$f.ff")" "$(r "$s.ff")" "$bf" "$qf" "" ""
  x=$(round_ratio "saver-$speed" "floor-$speed" ff)
  if [[ $speed == default ]]; then
    row "  saver / floor" "" "$x" \
      "$(have_before && round_ratio "before-$speed" "floor-$speed" ff || echo -)" "" "<= 1.1x" \
      "$(verdict "${x%% *}" '<=' 1.1)"
  else
    row "  saver / floor" "" "$x" "" "" "" ""
  fi
  if [[ $speed == default && $size == "$first_size" ]]; then
    local band=${interval[default]}
    row "  Qt's own start, ms (***)" "" "" "" "$(r "$size/qtstart.qs")" "" ""
    row "  the goal leaves after it, ms" "" "$(round_start_figure "1.1 * f - $band - q")" "" "" "" ""
    row "  the saver takes after it, ms" "" "$(round_start_figure "s - $band - q")" "" "" "" ""
  fi
  row "exit codes on SIGTERM" "" "$(r "$s.rc")" "" "" "all 0" \
    "$([[ $(r "$s.rc") =~ ^0(/0)*$ ]] && echo met || echo MISSED)"
}

peer_table() {
  local size=$1 p
  echo
  echo "$size, peers at their defaults"
  peer_row figure fontglide phosphor xdaliclock
  for p in cpu xcpu sum wake hwm ff changes_per_s; do
    local label
    case $p in
      cpu) label="program CPU, %" ;; xcpu) label="X server CPU, %" ;;
      sum) label="program + X server, %" ;; wake) label="wake-ups/s" ;;
      hwm) label="peak memory VmHWM, MB" ;; ff) label="first frame, ms" ;;
      changes_per_s) label="changed screens/s seen" ;;
    esac
    peer_row "$label" "$(r "$size/fontglide.$p")" "$(r "$size/phosphor.$p")" \
      "$(r "$size/xdaliclock.$p")"
  done
}

echo
echo "=== Lumarind saver beside the floor program, the Qt clock$( ((peers)) && echo " and its peers"):" \
  "Xvfb, ${seconds} s measured after a ${warmup} s warm-up, ${rounds} rounds;" \
  "$(nproc) cores$([[ -n $cpus ]] && echo ", pinned to $cpus"), load at the end" \
  "$(cut -d' ' -f1-3 /proc/loadavg) ==="
for size in $sizes; do
  table "$size" default
  table "$size" 1ms
  ((peers)) && peer_table "$size"
  if ((${#idle_case[@]})) && [[ $size == "$first_size" ]]; then
    echo
    echo "$size, the idle watcher (vantrel --idle 60) while it waits"
    peer_row "program CPU, %" "$(r "$size/idle.cpu")"
    local_cpu=$(r "$size/idle.cpu.median")
    is_number "$local_cpu" && local_cpu=$(calc "printf \"%.0f\", $local_cpu * 36000")
    peer_row "  ms of CPU an hour" "$local_cpu"
    peer_row "X server CPU, %" "$(r "$size/idle.xcpu")"
    peer_row "wake-ups/s" "$(r "$size/idle.wake")"
    peer_row "peak memory VmHWM, MB" "$(r "$size/idle.hwm")"
  fi
done
small=${sizes%% *} large=${sizes##* }
if [[ $small != "$large" ]]; then
  echo
  for speed in default 1ms; do
    x=$(calc "a = $(r "$large/saver-$speed.hwm.median" | grep -E '^[0-9.]+$' || echo -1);
              b = $(r "$small/saver-$speed.hwm.median" | grep -E '^[0-9.]+$' || echo -1);
              if (a < 0 || b <= 0) print \"n/a\"; else printf \"%.2f\", a / b")
    row "VmHWM $large / $small, $speed" "" "$x" "" "" "<= 1.1" "$(verdict "$x" '<=' 1.1)"
  done
fi
cat <<EOT

Each cell: median over the rounds [least-largest]; a ratio is taken within each round, then the
same. CPU: nanoseconds on a CPU from /proc/PID/task/*/schedstat of the program and of its Xvfb over
the measured time, as % of one core. Wake-ups: voluntary context switches of all the program's
threads a second. Band steps: decoded from the message's position in the bottom 42 rows, sampled
${sample_rate} times a second in one more launch. (**) from just before the exec until the clock
(non-black, centre) and the message colour #00FFFF (band) are on the screen; with the defaults the
message enters at the first step, 101 ms after the band starts. For the Qt clock and a peer until
any pixel is non-black. (***) qtstart: from just before its exec until its QApplication stands,
at the first size; beneath it, in each round, what the first-frame goal leaves the saver for its
own start once Qt's is done (1.1 x the floor's frame - 101 ms - Qt's start) and what the saver
takes there (its frame - 101 ms - Qt's start: its forms, its show, and the probe's millisecond).
MB = 10^6 bytes.
EOT
exit "$failed"
