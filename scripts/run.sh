#!/usr/bin/env bash
# Installs what is missing, builds Lumarind and starts it: the configuration dialog, or with /S the
# saver. Arguments go to the program. On a machine without a display it shows the dialog, the
# About box and the saver on a virtual X server instead, and prints where their pictures are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
# A new build folder leaves out the tests and benchmarks, whose libraries only the test set installs;
# the test command turns them on, and an existing folder keeps its choice.
options=()
[[ -f build/CMakeCache.txt ]] || options=(-DLUMARIND_TESTS=OFF -DLUMARIND_BENCHMARKS=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build build -j"${JOBS:-$(nproc)}" --target vantrel
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && $# -eq 0 ]]; then
  echo "No display here: showing the program on a virtual X server and taking pictures of it."
  scripts/screenshots.sh build/app/vantrel "$(pwd)/build/pictures"
  exit 0
fi
exec build/app/vantrel "$@"
