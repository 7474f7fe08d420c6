#!/usr/bin/env bash
# Configures and builds into build/ (targets given as arguments, else all).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
jobs=$(dorvi_jobs)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVI_BUILD_TESTS=ON \
      -DDORVI_BUILD_BENCH=ON >/dev/null
cmake --build build --parallel "$jobs" ${1:+--target "$@"}
