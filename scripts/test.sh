#!/usr/bin/env bash
# Installs what is missing, builds Lumarind twice (plainly, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test on both builds; then runs the settings file
# fuzzer for a short while and the benchmarks in a short mode. A step that fails does not stop the
# steps that do not need it; the last line says what passed, or what failed.
set -uo pipefail
cd "$(dirname "$0")/.."
# JOBS caps the parallel compile jobs, TEST_JOBS the parallel tests (both default to the cores).
jobs=${JOBS:-$(nproc)}
test_jobs=${TEST_JOBS:-$jobs}
fuzz_seconds=${FUZZ_SECONDS:-30}
root=$(pwd)
logs=$(mktemp -d)
corpus=$(mktemp -d)
trap 'rm -rf "$logs" "$corpus"' EXIT

passed=()
failed=()
tests=0
skipped=0
reasons=$logs/skip-reasons

# The reason each skipped test of a build gave (name, build folder), one line each: GoogleTest's
# line after "Skipped", or a script's line after "skipped: ".
record_skip_reasons() {
  local log=$logs/$1.log
  sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+) \(Skipped\)$/\1/p' "$log" >"$logs/$1.skipped"
  [[ -s $logs/$1.skipped ]] || return 0
  awk -v skipped="$logs/$1.skipped" '
    BEGIN { while ((getline name < skipped) > 0) wanted[name] = 1 }
    /^[0-9]+\/[0-9]+ Test: / { name = $3; reason = ""; next_is_reason = 0; next }
    next_is_reason { reason = $0; next_is_reason = 0 }
    /: Skipped$/ { next_is_reason = 1 }
    /^skipped: / && reason == "" { reason = substr($0, 10) }
    /^<end of output>$/ && (name in wanted) {
      print (reason == "" ? "gave no reason" : reason)
      delete wanted[name]
    }
    END { for (name in wanted) print "gave no reason" }
  ' "$2/Testing/Temporary/LastTest.log" >>"$reasons"
}

# Runs the tests of a build (name, build folder, ctest arguments...), records how they went.
run_tests() {
  local name=$1 build=$2
  shift 2
  local log=$logs/$name.log
  ctest --test-dir "$build" --output-on-failure -j"$test_jobs" "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local total failures
  total=$(sed -nE 's/.* tests failed out of ([0-9]+)$/\1/p' "$log" | tail -n 1)
  failures=$(sed -nE 's/.* ([0-9]+) tests failed out of [0-9]+$/\1/p' "$log" | tail -n 1)
  if ((status == 0)) && [[ -n $total ]]; then
    tests=$((tests + total))
    skipped=$((skipped + $(grep -cE '\(Skipped\)$' "$log")))
    record_skip_reasons "$name" "$build"
    passed+=("$name tests ($total)")
  else
    local names
    names=$(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/ \1/p' "$log" |
      head -n 5 | tr -d '\n')
    failed+=("$name tests (${failures:-?} of ${total:-?} failed:${names:- see above})")
  fi
}

echo "== installing what is missing"
if ! scripts/deps.sh test; then
  echo "FAILED: installing the packages (scripts/deps.sh test)"
  exit 1
fi

echo "== plain build"
if cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMARIND_TESTS=ON -DLUMARIND_BENCHMARKS=ON &&
  cmake --build build -j"$jobs"; then
  run_tests plain build --timeout 600
  plain_built=1
else
  failed+=("plain build")
  plain_built=0
fi

echo "== sanitizer build"
if cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLUMARIND_SANITIZE=ON -DLUMARIND_BENCHMARKS=OFF &&
  cmake --build build-asan -j"$jobs"; then
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
    LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_tests sanitizer build-asan --timeout 900
else
  failed+=("sanitizer build")
fi

echo "== fuzzing the settings file reader"
if cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build build-fuzz -j"$jobs"; then
  if build-fuzz/profile_fuzz -max_total_time="$fuzz_seconds" -timeout=10 "$corpus" fuzz/corpus; then
    passed+=("fuzzing $fuzz_seconds s")
  else
    failed+=("fuzzing (the fuzzer's report is above)")
  fi
else
  failed+=("fuzzer build")
fi

echo "== benchmarks (short)"
if ((plain_built)) && build/bench/lumarind_bench --benchmark_min_time=0.05 &&
  bench/saver/run.sh --short --no-install --vantrel build/app/vantrel &&
  bench/idle/run.sh --short --vantrel build/app/vantrel; then
  passed+=("benchmarks")
else
  failed+=("benchmarks")
fi

joined() {
  local IFS=';'
  local text="$*"
  echo "${text//;/, }"
}
# "N skipped: 12 need root for ...; 3 need ...", the most common reason first.
skip_summary() {
  local counted
  counted=$(sort "$reasons" 2>/dev/null | uniq -c | sort -rn | sed -E 's/^ *([0-9]+) /\1 /' |
    paste -sd ';' | sed 's/;/; /g')
  echo "$skipped skipped${counted:+: $counted}"
}
if ((${#failed[@]} == 0)); then
  echo "all passed: $tests tests on 2 builds ($(skip_summary)), fuzzing $fuzz_seconds s, benchmarks"
  exit 0
fi
echo "FAILED: $(joined "${failed[@]}")${passed[*]:+; passed: $(joined "${passed[@]}")}"
exit 1
