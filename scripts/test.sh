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
if ((${#failed[@]} == 0)); then
  echo "all passed: $tests tests on 2 builds ($skipped skipped), fuzzing $fuzz_seconds s, benchmarks"
  exit 0
fi
echo "FAILED: $(joined "${failed[@]}")${passed[*]:+; passed: $(joined "${passed[@]}")}"
exit 1
