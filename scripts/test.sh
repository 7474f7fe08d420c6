#!/usr/bin/env bash
# Sets up what is missing, builds the tests and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
jobs=$(dorvi_jobs)
bash scripts/setup.sh
# The tests and benchmarks are turned on whatever an earlier command chose for
# build/; the benchmarks are built (so they keep compiling), not run.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVI_BUILD_TESTS=ON \
      -DDORVI_BUILD_BENCH=ON >/dev/null
cmake --build build --parallel "$jobs"
bash scripts/clang-check.sh
cd build
# No test found is a failure, never a pass.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error --parallel "$jobs" \
      --timeout 600
