#!/usr/bin/env bash
# Installs what is missing, builds Lumarind twice (plainly, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test on both builds; then runs the settings file
# fuzzer for a short while and the benchmarks in a short mode.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
# JOBS caps the parallel compile jobs, TEST_JOBS the parallel tests (both default to the cores).
jobs=${JOBS:-$(nproc)}
test_jobs=${TEST_JOBS:-$jobs}
root=$(pwd)

echo "== plain build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$test_jobs" --timeout 600

echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLUMARIND_SANITIZE=ON -DLUMARIND_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan --output-on-failure -j"$test_jobs" --timeout 900

echo "== fuzzing the settings file reader"
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$jobs"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
build-fuzz/profile_fuzz -max_total_time="${FUZZ_SECONDS:-30}" -timeout=10 "$corpus" fuzz/corpus

echo "== benchmarks (short)"
build/bench/lumarind_bench --benchmark_min_time=0.05
bench/saver/run.sh --short --no-install --vantrel build/app/vantrel
