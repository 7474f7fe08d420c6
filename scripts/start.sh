#!/usr/bin/env bash
# Sets up what is missing, builds the program and starts it from the start-up
# folder run/ of the checkout. Until the program is installed there (no
# run/Set/Workspace.set yet) the installation kit build/kit is laid into run/,
# so the first start shows the installation dialog.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
jobs=$(dorvi_jobs)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: set DISPLAY (or run under xvfb-run) to start the program." >&2
  exit 2
fi
bash scripts/setup.sh
# Only the program and its kit are built; what build/ holds for the tests and
# benchmarks stays as the other commands set it.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$jobs" --target Dorvi kit
mkdir -p run
if [ ! -f run/Set/Workspace.set ] && [ -d build/kit ]; then
  cp -r build/kit/. run/
fi
cd run
exec ../build/Dorvi
