#!/usr/bin/env bash
# Whole-program benchmark of the saver (vantrel /S) beside the peer fontglide -scroll, each on a
# private Xvfb of 1920x1080x24. See bench/saver/README.md for what it measures and how.
#
#   bench/saver/run.sh [--seconds N] [--short] [--warmup S] [--sample-rate HZ] [--no-install]
#                      [--vantrel PATH]
#
# The measured time defaults to 20 s (SAVER_BENCH_SECONDS); --short measures 3 s, for CI.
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

usage() { sed -n '2,11s/^# \{0,1\}//p' "$0"; }
while (($#)); do
  case $1 in
    --seconds) seconds=${2:?--seconds needs a value}; shift 2 ;;
    --short) seconds=3; shift ;;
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

peer=/usr/libexec/xscreensaver/fontglide
peer_text='echo Coming soon'  # the saver's default message; keeps fontglide off the network
declare -A peer_delay=([peer-default]=10000 [peer-fast]=1000)
declare -A steps_asked=([saver-default]=9.90 [saver-1ms]=1000.00)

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
  install_missing xvfb libx11-dev libxext-dev xscreensaver-data-extra
fi
[[ -x $peer ]] || peer=$(command -v fontglide || true)
[[ -n $peer && -x $peer ]] || { echo "run.sh: fontglide not found" >&2; exit 1; }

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
echo "Building saverprobe"
probe=
if grep -qE '^[[:space:]]*add_subdirectory\(saver\)' "$root/bench/CMakeLists.txt" &&
  cmake --build "$build" -j"$(nproc)" --target saverprobe >"$log" 2>&1; then
  probe=$build/bench/saver/saverprobe
fi
if [[ ! -x $probe ]]; then  # not part of the project's build (yet): built on its own
  { cmake -S "$root/bench/saver" -B "$build/saverprobe-standalone" &&
    cmake --build "$build/saverprobe-standalone"; } >"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; echo "run.sh: saverprobe does not build" >&2; exit 1; }
  probe=$build/saverprobe-standalone/saverprobe
fi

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

start_xvfb() {
  local fdfile=$work/displayfd i
  : >"$fdfile"
  # -br: a black root, so that the first non-black pixel is the program's.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -br -nolisten tcp -noreset \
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
  case $1 in
    saver-*)
      XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
        "$vantrel" /S >>"$work/$1.log" 2>&1 &
      ;;
    peer-*)
      "$peer" -root -scroll -program "$peer_text" -delay "${peer_delay[$1]}" \
        >>"$work/$1.log" 2>&1 &
      ;;
  esac
  program_pid=$!
}

# Starts a fresh Xvfb and the program of case $1 on it, with the first-frame probe watching;
# returns once the frame is there (or after 10 s). Sets launch_stamp, and first_ms (the complete
# frame; for the peer the first non-black one) and nonblack_ms, "none" when not seen.
launch_and_time_first_frame() {
  local name=$1 out=$work/first-frame.out mode=()
  [[ $name == peer-* ]] && mode=(--any)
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
  local stamp
  stamp=$(value_of complete_us "$out")
  first_ms=$(calc "t = ${stamp:-0}; if (t > 0) printf \"%.0f\", t / 1000 - $launch_stamp * 1000; else print \"none\"")
  stamp=$(value_of nonblack_us "$out")
  nonblack_ms=$(calc "t = ${stamp:-0}; if (t > 0) printf \"%.0f\", t / 1000 - $launch_stamp * 1000; else print \"none\"")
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

# One case, two launches, each on a fresh Xvfb and each timing its first frame: the first
# measures CPU and memory with nothing else on the display, the second runs the sampler.
run_case() {
  local name=$1 t1 t2 p1 p2 x1 x2 out=$work/$1.sampler
  echo "--- $name: ${seconds} s after ${warmup} s warm-up"
  rm -rf "$work/config" "$work/runtime"
  mkdir -p "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  [[ $name == saver-1ms ]] && printf '[Config]\nBanner=200\n' >"$work/config/halvex.INI"

  launch_and_time_first_frame "$name"
  result[$name.ff1]=$first_ms result[$name.nb1]=$nonblack_ms
  sleep_until "$(calc "printf \"%.6f\", $launch_stamp + $warmup")"
  check_alive "$name" || return 0
  t1=$EPOCHREALTIME p1=$(cpu_ticks "$program_pid") x1=$(cpu_ticks "$xvfb_pid")
  pause "$seconds"
  check_alive "$name" || return 0
  t2=$EPOCHREALTIME p2=$(cpu_ticks "$program_pid") x2=$(cpu_ticks "$xvfb_pid")
  result[$name.hwm_kb]=$(vm_hwm_kb "$program_pid")
  terminate
  result[$name.rc]=$exit_code
  result[$name.wall]=$(calc "printf \"%.3f\", $t2 - $t1")
  result[$name.cpu]=$(calc "printf \"%.2f\", $((p2 - p1)) / $clk_tck")
  result[$name.xcpu]=$(calc "printf \"%.2f\", $((x2 - x1)) / $clk_tck")

  launch_and_time_first_frame "$name"
  result[$name.ff2]=$first_ms result[$name.nb2]=$nonblack_ms
  sleep_until "$(calc "printf \"%.6f\", $launch_stamp + $warmup")"
  check_alive "$name" || return 0
  if [[ $name == saver-* ]]; then
    "$probe" band --rows 42 --seconds "$seconds" --rate "$sample_rate" >"$out" &
  else
    # The peer draws all over the screen: the whole screen, as fast as the server answers.
    "$probe" screen --seconds "$seconds" --rate 0 >"$out" &
  fi
  helper_pid=$!
  wait "$helper_pid" || { echo "run.sh: saverprobe failed" >&2; exit 1; }
  helper_pid=''
  check_alive "$name" || return 0
  result[$name.hwm2_kb]=$(vm_hwm_kb "$program_pid")
  terminate
  result[$name.rc2]=$exit_code
  local key
  for key in changes_per_s sample_rate_hz steps_per_s max_steps_in_interval off_grid undecodable; do
    result[$name.$key]=$(value_of "$key" "$out")
  done
  echo "    sampler: $(tr '\n' ' ' <"$out")"
  printf '    cpu=%s s  xserver_cpu=%s s  over %s s  vmhwm=%s/%s kB  first=%s/%s ms  exit=%s/%s\n' \
    "${result[$name.cpu]}" "${result[$name.xcpu]}" "${result[$name.wall]}" \
    "${result[$name.hwm_kb]}" "${result[$name.hwm2_kb]}" "${result[$name.ff1]}" \
    "${result[$name.ff2]}" "${result[$name.rc]}" "${result[$name.rc2]}"
  if [[ $name == saver-* ]] &&
    [[ ${result[$name.undecodable]} != 0 || ${result[$name.off_grid]} != 0 ]]; then
    echo "    warning: some band samples did not decode; the step count may be off" >&2
  fi
  if [[ $name == saver-* ]] && ((${result[$name.max_steps_in_interval]:-0} >= 33)); then
    echo "    warning: half a pass or more between two samples; raise --sample-rate" >&2
  fi
}

echo "Saver: $vantrel"
echo "Peer:  $peer -root -scroll -program '$peer_text' -delay 10000 (its default) and 1000"
for name in saver-default peer-default saver-1ms peer-fast; do run_case "$name"; done
for name in saver-default saver-1ms; do
  for n in 1 2; do
    if [[ ${result[$name.ff$n]:-none} == none ]]; then
      echo "run.sh: $name showed no complete frame within 10 s" >&2
      failed=1
    fi
  done
done

# --- the table -----------------------------------------------------------------------------------
r() { echo "${result[$1]:-n/a}"; }
is_number() { [[ $1 =~ ^[0-9]+([.][0-9]+)?$ ]]; }
pct() { is_number "$1" && is_number "$2" && calc "printf \"%.2f\", 100 * $1 / $2" || echo n/a; }
sum() { is_number "$1" && is_number "$2" && calc "printf \"%.2f\", $1 + $2" || echo n/a; }
mb() { is_number "$1" && calc "printf \"%.1f\", $1 * 1024 / 1e6" || echo n/a; }
ratio() {
  if ! is_number "$1" || ! is_number "$2"; then echo -; return; fi
  calc "if ($2 == 0) print ($1 == 0 ? \"1.00\" : \"inf\"); else printf \"%.2f\", $1 / $2"
}
worse() {
  if ! is_number "$1" || ! is_number "$2"; then echo none; return; fi
  calc "print ($1 > $2 ? $1 : $2)"
}
verdict() {  # value op limit
  is_number "$1" || { echo MISSED; return; }
  calc "print (($1 $2 $3) ? \"met\" : \"MISSED\")"
}
# The pictures/s of case $1, marked ">=" when more than half the samples differed from the one
# before: the sampler was then likely too slow to see every picture.
bound() {
  local changes rate
  changes=$(r "$1.changes_per_s") rate=$(r "$1.sample_rate_hz")
  if ! is_number "$changes" || ! is_number "$rate"; then echo n/a; return; fi
  calc "printf \"%s%s\", ($changes > $rate / 2 ? \">=\" : \"\"), \"$changes\""
}
row() { printf '%-36s %13s %13s %7s   %-10s %s\n' "$@"; }

table() {
  local s=$1 p=$2 s_cpu s_x s_sum p_cpu p_x p_sum s_ff p_ff steps mem
  s_cpu=$(pct "$(r "$s.cpu")" "$(r "$s.wall")") s_x=$(pct "$(r "$s.xcpu")" "$(r "$s.wall")")
  p_cpu=$(pct "$(r "$p.cpu")" "$(r "$p.wall")") p_x=$(pct "$(r "$p.xcpu")" "$(r "$p.wall")")
  s_sum=$(sum "$s_cpu" "$s_x") p_sum=$(sum "$p_cpu" "$p_x")
  s_ff=$(worse "$(r "$s.ff1")" "$(r "$s.ff2")") p_ff=$(worse "$(r "$p.ff1")" "$(r "$p.ff2")")
  steps=$(r "$s.steps_per_s") mem=$(mb "$(r "$s.hwm_kb")")
  echo
  echo "$3"
  row "figure" "saver" "peer" "ratio" "target" "verdict"
  row "program CPU, s (user+sys)" "$(r "$s.cpu")" "$(r "$p.cpu")" \
    "$(ratio "$(r "$s.cpu")" "$(r "$p.cpu")")" "" ""
  row "program CPU, % of one core" "$s_cpu" "$p_cpu" "$(ratio "$s_cpu" "$p_cpu")" "" ""
  row "X server CPU, s (user+sys)" "$(r "$s.xcpu")" "$(r "$p.xcpu")" \
    "$(ratio "$(r "$s.xcpu")" "$(r "$p.xcpu")")" "" ""
  row "X server CPU, % of one core" "$s_x" "$p_x" "$(ratio "$s_x" "$p_x")" "" ""
  if [[ $s == saver-default ]]; then
    row "program + X server, % of one core" "$s_sum" "$p_sum" "$(ratio "$s_sum" "$p_sum")" \
      "<= 1 %" "$(verdict "$s_sum" '<=' 1)"
  else
    row "program + X server, % of one core" "$s_sum" "$p_sum" "$(ratio "$s_sum" "$p_sum")" "" ""
  fi
  row "band steps/s asked" "${steps_asked[$s]}" "-" "-" "" ""
  if [[ $s == saver-1ms ]]; then
    row "band steps/s reached" "$steps" "-" "-" ">= 900" "$(verdict "$steps" '>=' 900)"
  else
    row "band steps/s reached" "$steps" "-" "-" "" ""
  fi
  row "  reached / asked" "$(ratio "$steps" "${steps_asked[$s]}")" "-" "-" "" ""
  row "changed pictures/s seen (*)" "$(bound "$s")" "$(bound "$p")" \
    "$(ratio "$(r "$s.changes_per_s")" "$(r "$p.changes_per_s")")" "" ""
  row "  sampler, samples/s" "$(r "$s.sample_rate_hz")" "$(r "$p.sample_rate_hz")" "-" "" ""
  row "peak memory VmHWM, MB" "$mem" "$(mb "$(r "$p.hwm_kb")")" \
    "$(ratio "$(r "$s.hwm_kb")" "$(r "$p.hwm_kb")")" "<= 60 MB" "$(verdict "$mem" '<=' 60)"
  row "first frame, ms (worse launch)" "$s_ff" "$p_ff" "$(ratio "$s_ff" "$p_ff")" "<= 300 ms" \
    "$(verdict "$s_ff" '<=' 300)"
  row "  complete frame, ms (launch 1/2)" "$(r "$s.ff1")/$(r "$s.ff2")" \
    "$(r "$p.ff1")/$(r "$p.ff2")" "" "" ""
  row "  first non-black, ms (launch 1/2)" "$(r "$s.nb1")/$(r "$s.nb2")" \
    "$(r "$p.nb1")/$(r "$p.nb2")" "" "" ""
  row "exit code on SIGTERM (launch 1/2)" "$(r "$s.rc")/$(r "$s.rc2")" \
    "$(r "$p.rc")/$(r "$p.rc2")" "" "0/0" \
    "$([[ $(r "$s.rc")/$(r "$s.rc2") == 0/0 ]] && echo met || echo MISSED)"
}

echo
echo "=== Lumarind saver beside fontglide -scroll: Xvfb 1920x1080x24, ${seconds} s measured" \
  "after a ${warmup} s warm-up; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) ==="
table saver-default peer-default \
  "Defaults (Banner=100: a step every 101 ms)  |  peer: fontglide -delay 10000 (its default)"
table saver-1ms peer-fast "Banner=200 (a step every 1 ms)  |  peer: fontglide -delay 1000"
cat <<EOF

ratio = saver / peer. CPU: /proc/PID/stat utime+stime (${clk_tck} ticks/s) over the measured time
of a launch with no sampler on the display. Band steps: decoded from the message's position in
the bottom 42 rows, sampled ${sample_rate} times a second in a second launch. (*) consecutive
samples that differ: the saver's band at ${sample_rate}/s, the peer's whole screen as fast as the
X server answers; ">=" marks a lower bound (over half the samples changed: the sampler was too
slow to see every picture). First frame: from just before the launch until the clock (non-black,
centre) and the message colour #00FFFF (band) are on the screen; for the peer until any pixel is
non-black. MB = 10^6 bytes.
EOF
exit "$failed"
