#!/usr/bin/env bash
# Measures how many small faults the tests catch. Each mutant of the lists given (one a line:
# FILE<TAB>TEXT<TAB>REPLACEMENT, FILE relative to the repository, TEXT found exactly once in it; \t,
# \n and \\ stand for a tab, a line break and a backslash; lines starting with # are comments) is put
# into a scratch copy of the working tree, one at a time; the copy is built incrementally and the
# tests are run until the first failure. A mutant whose tests fail is killed, one whose tests all
# pass survived, one that does not build counts for neither. Prints one line a mutant, then the
# score and the survivors; the exit code is 0 when no mutant survived.
#
# Usage: tools/mutate/mutate.sh [-R REGEX] [-E REGEX] [-L LABEL] [-N LABEL] LIST...
#   -R / -E  run only the tests whose names match / do not match REGEX (ctest's -R and -E)
#   -L / -N  run only the tests with / without the label, such as e2e (ctest's -L and -LE)
# JOBS and TEST_JOBS set the parallel compile jobs and tests (default 4 each: the machine is
# usually shared); MUTATE_DIR the scratch folder (default build-mutate, kept between runs so that
# later runs build only what changed).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-4}
test_jobs=${TEST_JOBS:-4}
scratch=${MUTATE_DIR:-$root/build-mutate}
filters=()
while getopts "R:E:L:N:" option; do
  case $option in
    R | E | L) filters+=("-$option" "$OPTARG") ;;
    N) filters+=("-LE" "$OPTARG") ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if (($# == 0)); then
  echo "usage: $0 [-R REGEX] [-E REGEX] [-L LABEL] [-N LABEL] LIST..." >&2
  exit 2
fi
lists=()
for list in "$@"; do lists+=("$(cd "$(dirname "$list")" && pwd)/$(basename "$list")"); done

source_copy=$scratch/src
build=$scratch/build
log=$scratch/last.log
mkdir -p "$source_copy"

# The scratch copy follows the working tree: tracked files and new ones git does not ignore. Only
# files that differ are copied, and they get the time of the copy: the build that follows compiles
# them again, and only them, even where the tree's file is older than what was built from the copy.
echo "== copying the working tree to $source_copy"
(cd "$root" && git ls-files -z --cached --others --exclude-standard) |
  while IFS= read -r -d '' file; do
    [[ -f "$root/$file" ]] || continue
    if ! cmp -s "$root/$file" "$source_copy/$file"; then
      mkdir -p "$(dirname "$source_copy/$file")"
      cp "$root/$file" "$source_copy/$file"
    fi
  done

run_tests() {
  ctest --test-dir "$build" -j"$test_jobs" --timeout 600 --stop-on-failure ${filters[@]+"${filters[@]}"} \
    >"$log" 2>&1
}

echo "== building the unchanged copy and running its tests"
cmake -S "$source_copy" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMARIND_TESTS=ON \
  -DLUMARIND_BENCHMARKS=OFF >"$log" 2>&1 && cmake --build "$build" -j"$jobs" >>"$log" 2>&1 || {
  cat "$log"
  echo "the unchanged copy does not build" >&2
  exit 1
}
if ! run_tests; then
  tail -n 30 "$log"
  echo "the tests fail without any mutant: fix that first" >&2
  exit 1
fi

# Puts the mutant into the file; fails when its text is not found exactly once.
apply() {
  MUTANT_FROM=$2 MUTANT_TO=$3 perl -0777 -i -pe '
    BEGIN {
      for my $name ("MUTANT_FROM", "MUTANT_TO") {
        $ENV{$name} =~ s/\\(.)/$1 eq "n" ? "\n" : $1 eq "t" ? "\t" : $1/ge;
      }
    }
    my $count = () = /\Q$ENV{MUTANT_FROM}\E/g;
    die "found $count times\n" unless $count == 1;
    s/\Q$ENV{MUTANT_FROM}\E/$ENV{MUTANT_TO}/;
  ' "$1"
}

killed=0
survived=0
stillborn=0
survivors=()
for list in "${lists[@]}"; do
  number=0
  while IFS= read -r line || [[ -n $line ]]; do
    number=$((number + 1))
    [[ -z $line || $line == \#* ]] && continue
    IFS=$'\t' read -r file from to <<<"$line"
    name="$(basename "$list"):$number $file: $from -> $to"
    target=$source_copy/$file
    if [[ ! -f $target ]] || ! cp -p "$target" "$scratch/original" 2>/dev/null; then
      echo "error  $name: no such file" >&2
      exit 1
    fi
    if ! error=$(apply "$target" "$from" "${to-}" 2>&1); then
      echo "error  $name: text $error" >&2
      exit 1
    fi
    if ! cmake --build "$build" -j"$jobs" >"$log" 2>&1; then
      stillborn=$((stillborn + 1))
      echo "no build  $name"
    elif run_tests; then
      survived=$((survived + 1))
      survivors+=("$name")
      echo "SURVIVED  $name"
    else
      killed=$((killed + 1))
      by=$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .*(Failed|Exception|Timeout|Not Run).*/\1/p' "$log" |
        head -n 1)
      echo "killed    $name (by ${by:-a failing test})"
    fi
    # The original comes back with a new time stamp, so that the next build compiles it again.
    cp "$scratch/original" "$target"
    touch "$target"
  done <"$list"
done
# Leave the build as the unchanged copy is.
cmake --build "$build" -j"$jobs" >"$log" 2>&1 || true

total=$((killed + survived))
echo "== score: $killed of $total mutants killed$( ((total > 0)) && echo " ($((killed * 1000 / total / 10)).$((killed * 1000 / total % 10)) %)"), $stillborn did not build"
for survivor in ${survivors[@]+"${survivors[@]}"}; do echo "survived: $survivor"; done
((survived == 0))
