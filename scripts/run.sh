#!/usr/bin/env bash
# Installs what is missing, builds Lumarind and starts it: the configuration dialog, or with /S the
# saver. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target vantrel
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display here: starting on a virtual X server (xvfb-run); see the README for screenshots."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" build/app/vantrel "$@"
fi
exec build/app/vantrel "$@"
