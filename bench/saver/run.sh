#!/usr/bin/env bash
# Whole-program benchmark of the saver (vantrel /S) beside the floor program (saverfloor) and the
# peers fontglide, xdaliclock and phosphor, each on a private Xvfb, at 1920x1080 and 3840x2160.
# See bench/saver/README.md for what it measures and how.
#
#   bench/saver/run.sh [--seconds N] [--short] [--repeat N] [--sizes "WxH ..."] [--no-peers]
#                      [--warmup S] [--sample-rate HZ] [--no-install] [--vantrel PATH]
#
# The measured time defaults to 20 s (SAVER_BENCH_SECONDS), CPU and memory are the medians of
# --repeat launches (3); --short measures 3 s once, without the peers, for CI.
# --vantrel (SAVER_BENCH_VANTREL) runs a binary built elsewhere instead of building one.
# Exit code: 0 when every run worked (a missed target is reported, not an error), 1 when a run
# failed (a program ended early, or no frame appeared), 2 on bad usage.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${SAVER_BENCH_SECONDS:-20}
warmup=${SAVER_BENCH_WARMUP:-1}
sample_rate=${SAVER_BENCH_SAMPLE_RATE:-500}
build=${SAVER_BENCH_BUILD_DIR:-$root/build-bench}
vantrel=${SAVER_BENCH_VANTREL:-}
install=1
repeat=${SAVER_BENCH_REPEAT:-3}
sizes=${SAVER_BENCH_SIZES:-1920x1080 3840x2160}
peers=1

usage() { sed -n '2,13s/^# \{0,1\}//p' "$0"; }
while (($#)); do
  case $1 in
    --seconds) seconds=${2:?--seconds needs a value}; shift 2 ;;
    --short) seconds=3 repeat=1 peers=0; shift ;;
    --repeat) repeat=${2:?--repeat needs a value}; shift 2 ;;
    --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
    --no-peers) peers=0; shift ;;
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
[[ $repeat =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --repeat needs a whole number above 0" >&2; exit 2; }
for size in $sizes; do
  [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "run.sh: not a size: $size" >&2; exit 2; }
done
awk -v s="$seconds" -v r="$sample_rate" 'BEGIN { exit !(s > 0 && r > 0) }' ||
  { echo "run.sh: --seconds and --sample-rate must be above 0" >&2; exit 2; }

# Whatever this script started ends with it, and its temporary folder goes.
work='' xvfb_pid='' program_pid='' helper_pid=''
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  local pid
  for pid in "$helper_pid" "$program_pid" "$xvfb_pid"; do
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
install_missing() {
  local missing=() package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}
if ((install)); then
  "$root/scripts/deps.sh" test
  install_missing xvfb libx11-dev libxext-dev libxft-dev xscreensaver-data \
    xscreensaver-data-extra xdaliclock
fi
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
echo "Building saverprobe and saverfloor"
# Built on their own, so that they need neither Qt nor the project's build folder.
{ cmake -S "$root/bench/saver" -B "$build/saverprobe-standalone" &&
  cmake --build "$build/saverprobe-standalone"; } >"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; echo "run.sh: saverprobe or saverfloor does not build" >&2; exit 1; }
probe=$build/saverprobe-standalone/saverprobe
floor=$build/saverprobe-standalone/saverfloor

# --- the private world -----------------------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/saver-bench.XXXXXX")

clk_tck=$(getconf CLK_TCK)
calc() { awk "BEGIN { $1 }"; }  # an awk program on numbers given in its text
# Waits in the background, so that a signal is handled at once, not when the wait is over.
pause() {
  sleep "$1" &
  wait "$!"
}
sleep_until() {  # an EPOCHREALTIME stamp
  pause "$(calc "d = $1 - $EPOCHREALTIME; printf \"%.6f\", (d > 0 ? d : 0)")"
}
# utime + stime of a process in clock ticks: all its threads, living and ended.
cpu_ticks() {
  local stat fields
  stat=$(<"/proc/$1/stat")
  read -ra fields <<<"${stat##*) }"  # from field 3 (state) on; the name may hold blanks
  echo $((fields[11] + fields[12]))
}
vm_hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
value_of() { sed -n "s/^$1=//p" "$2" | head -n1; }
# The median of the numbers given; "n/a" when there are none.
median() {
  printf '%s\n' "$@" | grep -E '^[0-9]+([.][0-9]+)?$' | sort -g |
    awk '{ v[NR] = $1 } END { if (!NR) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2];
                              else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
largest() {
  printf '%s\n' "$@" | grep -E '^[0-9]+([.][0-9]+)?$' | sort -g | tail -n1 | grep . || echo n/a
}

start_xvfb() {
  local fdfile=$work/displayfd i
  : >"$fdfile"
  # -br: a black root, so that the first non-black pixel is the program's.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -br -nolisten tcp -noreset \
    3>"$fdfile" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 1000; i++)); do
    [[ $(<"$fdfile") == *[0-9]* ]] && break  # written in one go, once the server is up
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.01
  done
  [[ $(<"$fdfile") == *[0-9]* ]] || { echo "run.sh: Xvfb gave no display" >&2; exit 1; }
  DISPLAY=:$(tr -dc 0-9 <"$fdfile")
  export DISPLAY
}
stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# Starts the program of case $1 in the background and sets program_pid.
launch() {
  local log=$work/$1.log
  case $1 in
    saver-*)
      XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" "$vantrel" /S >>"$log" 2>&1 &
      ;;
    floor-*) "$floor" --interval "${interval[${1#floor-}]}" >>"$log" 2>&1 & ;;
    fontglide) "$fontglide" -root -scroll -program "$peer_text" >>"$log" 2>&1 & ;;
    phosphor) "$phosphor" -root -program "$peer_text" >>"$log" 2>&1 & ;;
    xdaliclock)
      # A GTK window at its own size, with no window manager, session bus or stored settings.
      XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" GSETTINGS_BACKEND=memory \
        NO_AT_BRIDGE=1 "$xdaliclock" >>"$log" 2>&1 &
      ;;
  esac
  program_pid=$!
}
# Whether case $1 draws the saver's picture (and so can be timed to a complete frame and have its
# band steps decoded).
is_band_case() { [[ $1 == saver-* || $1 == floor-* ]]; }

# Starts a fresh Xvfb and the program of case $1 on it, with the first-frame probe watching;
# returns once the frame is there (or after 10 s). Sets launch_stamp, and first_ms (the complete
# frame; for a peer the first non-black one), "none" when not seen.
launch_and_time_first_frame() {
  local name=$1 out=$work/first-frame.out mode=() stamp
  is_band_case "$name" || mode=(--any)
  start_xvfb
  : >"$out"
  "$probe" first-frame "${mode[@]}" --timeout 10 >"$out" 2>>"$work/$name.log" &
  helper_pid=$!
  until grep -q '^ready' "$out"; do
    kill -0 "$helper_pid" 2>/dev/null || { echo "run.sh: saverprobe failed" >&2; exit 1; }
    sleep 0.005
  done
  launch_stamp=$EPOCHREALTIME
  launch "$name"
  wait "$helper_pid" || true
  helper_pid=''
  stamp=$(value_of complete_us "$out")
  first_ms=$(calc "t = ${stamp:-0}; if (t > 0) printf \"%.0f\", t / 1000 - $launch_stamp * 1000; else print \"none\"")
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

declare -A result
failed=0

# One case at one size: --repeat launches that measure CPU and memory with nothing else on the
# display, then one that runs the sampler; every launch on a fresh Xvfb, each timing its first
# frame. Results go to result[SIZE/CASE.KEY]: medians of the launches, and the worst first frame.
run_case() {
  local name=$1 key=$size/$1 n t1 t2 p1 p2 x1 x2 out=$work/$1.sampler
  local cpus=() xcpus=() sums=() hwms=() firsts=() codes=()
  echo "--- $size $name: ${seconds} s after ${warmup} s warm-up, ${repeat} + 1 launches"
  rm -rf "$work/config" "$work/runtime"
  mkdir -p "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  [[ $name == saver-1ms ]] && printf '[Config]\nBanner=200\n' >"$work/config/halvex.INI"

  for ((n = 0; n <= repeat; n++)); do
    launch_and_time_first_frame "$name"
    firsts+=("$first_ms")
    sleep_until "$(calc "printf \"%.6f\", $launch_stamp + $warmup")"
    check_alive "$name" || return 0
    if ((n < repeat)); then
      t1=$EPOCHREALTIME p1=$(cpu_ticks "$program_pid") x1=$(cpu_ticks "$xvfb_pid")
      pause "$seconds"
      check_alive "$name" || return 0
      t2=$EPOCHREALTIME p2=$(cpu_ticks "$program_pid") x2=$(cpu_ticks "$xvfb_pid")
      hwms+=("$(vm_hwm_kb "$program_pid")")
      cpus+=("$(calc "printf \"%.3f\", 100 * $((p2 - p1)) / $clk_tck / ($t2 - $t1)")")
      xcpus+=("$(calc "printf \"%.3f\", 100 * $((x2 - x1)) / $clk_tck / ($t2 - $t1)")")
      sums+=("$(calc "printf \"%.3f\", 100 * $((p2 - p1 + x2 - x1)) / $clk_tck / ($t2 - $t1)")")
    else
      if is_band_case "$name"; then
        "$probe" band --rows 42 --seconds "$seconds" --rate "$sample_rate" >"$out" &
      else
        # A peer draws all over the screen: the whole screen, as fast as the server answers.
        "$probe" screen --seconds "$seconds" --rate 0 >"$out" &
      fi
      helper_pid=$!
      wait "$helper_pid" || { echo "run.sh: saverprobe failed" >&2; exit 1; }
      helper_pid=''
      check_alive "$name" || return 0
    fi
    terminate
    codes+=("$exit_code")
  done
  result[$key.cpu]=$(median "${cpus[@]}") result[$key.xcpu]=$(median "${xcpus[@]}")
  result[$key.sum]=$(median "${sums[@]}")
  result[$key.hwm]=$(calc "printf \"%.1f\", $(median "${hwms[@]}") * 1024 / 1e6")
  result[$key.ff]=$(median "${firsts[@]}") result[$key.ffmax]=$(largest "${firsts[@]}")
  result[$key.rc]=$(
    IFS=/
    echo "${codes[*]}"
  )
  for k in changes_per_s sample_rate_hz steps_per_s max_steps_in_interval off_grid undecodable; do
    result[$key.$k]=$(value_of "$k" "$out")
  done
  echo "    sampler: $(tr '\n' ' ' <"$out")"
  echo "    CPU % program ${cpus[*]}  X server ${xcpus[*]}  VmHWM kB ${hwms[*]}" \
    "first frame ms ${firsts[*]}  exit ${result[$key.rc]}"
  if is_band_case "$name"; then
    [[ ${firsts[*]} != *none* ]] || { echo "run.sh: $name showed no complete frame" >&2; failed=1; }
    if [[ ${result[$key.undecodable]} != 0 || ${result[$key.off_grid]} != 0 ]]; then
      echo "    warning: some band samples did not decode; the step count may be off" >&2
    fi
    if ((${result[$key.max_steps_in_interval]:-0} >= 33)); then
      echo "    warning: half a pass or more between two samples; raise --sample-rate" >&2
    fi
  fi
}

echo "Saver: $vantrel"
echo "Floor: $floor"
((peers)) && echo "Peers: fontglide -root -scroll, phosphor -root (both -program '$peer_text')," \
  "xdaliclock (a window of its own size); each at its defaults"
for size in $sizes; do
  for name in floor-default saver-default floor-1ms saver-1ms "${peer_cases[@]}"; do
    run_case "$name"
  done
done

# --- the tables ----------------------------------------------------------------------------------
r() { echo "${result[$1]:-n/a}"; }
is_number() { [[ $1 =~ ^[0-9]+([.][0-9]+)?$ ]]; }
ratio() {
  if ! is_number "$1" || ! is_number "$2"; then echo -; return; fi
  calc "if ($2 == 0) print ($1 == 0 ? \"1.00\" : \"inf\"); else printf \"%.2f\", $1 / $2"
}
verdict() {  # value op limit
  is_number "$1" || { echo MISSED; return; }
  calc "print (($1 $2 $3) ? \"met\" : \"MISSED\")"
}
fmt() { is_number "$1" && calc "printf \"%.${2:-2}f\\n\", $1" || echo "$1"; }
row() { printf '%-34s %9s %9s %7s %10s %10s %10s   %-13s %s\n' "$@"; }

# Table of the cases at speed $2 (default or 1ms) at size $1.
table() {
  local size=$1 speed=$2 f s peer k cells
  f=$size/floor-$speed s=$size/saver-$speed
  echo
  if [[ $speed == default ]]; then
    echo "$size, defaults (a step every 101 ms); peers at their defaults"
  else
    echo "$size, a step every 1 ms (Banner=200); no peers"
  fi
  row figure floor saver ratio fontglide phosphor xdaliclock target verdict
  local -a peer_cell
  peers_of() {  # the peers' figure $1, or "-"
    local p
    for p in fontglide phosphor xdaliclock; do
      if [[ $speed == default ]] && ((peers)); then fmt "$(r "$size/$p.$1")" "${2:-2}"; else echo -; fi
    done
  }
  mapfile -t peer_cell < <(peers_of cpu)
  row "program CPU, % of one core" "$(fmt "$(r "$f.cpu")")" "$(fmt "$(r "$s.cpu")")" \
    "$(ratio "$(r "$s.cpu")" "$(r "$f.cpu")")" "${peer_cell[@]}" "" ""
  mapfile -t peer_cell < <(peers_of xcpu)
  row "X server CPU, % of one core" "$(fmt "$(r "$f.xcpu")")" "$(fmt "$(r "$s.xcpu")")" \
    "$(ratio "$(r "$s.xcpu")" "$(r "$f.xcpu")")" "${peer_cell[@]}" "" ""
  mapfile -t peer_cell < <(peers_of sum)
  local limit=2
  [[ $speed == 1ms ]] && limit=1.5
  local x
  x=$(ratio "$(r "$s.sum")" "$(r "$f.sum")")
  row "program + X server, % of one core" "$(fmt "$(r "$f.sum")")" "$(fmt "$(r "$s.sum")")" "$x" \
    "${peer_cell[@]}" "<= ${limit}x floor" "$(verdict "$x" '<=' "$limit")"
  local steps
  steps=$(r "$s.steps_per_s")
  if [[ $speed == 1ms ]]; then
    row "band steps/s (1000 asked)" "$(r "$f.steps_per_s")" "$steps" \
      "$(ratio "$steps" "$(r "$f.steps_per_s")")" - - - ">= 980" "$(verdict "$steps" '>=' 980)"
  else
    row "band steps/s (9.90 asked)" "$(r "$f.steps_per_s")" "$steps" \
      "$(ratio "$steps" "$(r "$f.steps_per_s")")" - - - "" ""
  fi
  mapfile -t peer_cell < <(peers_of changes_per_s 1)
  row "changed pictures/s seen (*)" "$(r "$f.changes_per_s")" "$(r "$s.changes_per_s")" "-" \
    "${peer_cell[@]}" "" ""
  mapfile -t peer_cell < <(peers_of hwm 1)
  row "peak memory VmHWM, MB" "$(r "$f.hwm")" "$(r "$s.hwm")" \
    "$(ratio "$(r "$s.hwm")" "$(r "$f.hwm")")" "${peer_cell[@]}" "< 45 MB" \
    "$(verdict "$(r "$s.hwm")" '<' 45)"
  mapfile -t peer_cell < <(peers_of ff 0)
  if [[ $size == 1920x1080 ]]; then
    row "first frame, ms (median) (**)" "$(fmt "$(r "$f.ff")" 0)" "$(fmt "$(r "$s.ff")" 0)" \
      "$(ratio "$(r "$s.ff")" "$(r "$f.ff")")" "${peer_cell[@]}" "<= 120 ms" \
      "$(verdict "$(r "$s.ff")" '<=' 120)"
  else
    row "first frame, ms (median) (**)" "$(fmt "$(r "$f.ff")" 0)" "$(fmt "$(r "$s.ff")" 0)" \
      "$(ratio "$(r "$s.ff")" "$(r "$f.ff")")" "${peer_cell[@]}" "" ""
  fi
  mapfile -t peer_cell < <(peers_of ffmax 0)
  row "  worst launch" "$(r "$f.ffmax")" "$(r "$s.ffmax")" "" "${peer_cell[@]}" "" ""
  row "exit codes on SIGTERM" "$(r "$f.rc")" "$(r "$s.rc")" "" "" "" "" "all 0" \
    "$([[ $(r "$s.rc") =~ ^0(/0)*$ ]] && echo met || echo MISSED)"
}

echo
echo "=== Lumarind saver beside the floor program$( ((peers)) && echo " and its peers"):" \
  "Xvfb, ${seconds} s measured after a ${warmup} s warm-up, medians of ${repeat} launches;" \
  "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) ==="
for size in $sizes; do
  table "$size" default
  table "$size" 1ms
done
small=${sizes%% *} large=${sizes##* }
if [[ $small != "$large" ]]; then
  echo
  for speed in default 1ms; do
    x=$(ratio "$(r "$large/saver-$speed.hwm")" "$(r "$small/saver-$speed.hwm")")
    row "VmHWM $large / $small, $speed" "$(ratio "$(r "$large/floor-$speed.hwm")" \
      "$(r "$small/floor-$speed.hwm")")" "$x" "" "" "" "" "<= 1.1" "$(verdict "$x" '<=' 1.1)"
  done
fi
cat <<EOT

ratio = saver / floor. CPU: /proc/PID/stat utime+stime (${clk_tck} ticks/s) of the program and of
its Xvfb over the measured time of a launch with no sampler on the display, as % of one core;
medians of the launches. Band steps: decoded from the message's position in the bottom 42 rows,
sampled ${sample_rate} times a second in one more launch. (*) consecutive samples that differ: the
band at ${sample_rate}/s, a peer's whole screen as fast as the X server answers. (**) from just
before the exec until the clock (non-black, centre) and the message colour #00FFFF (band) are on
the screen; with the defaults the message enters at the first step, 101 ms after the band starts.
For a peer until any pixel is non-black. MB = 10^6 bytes.
EOT
exit "$failed"
