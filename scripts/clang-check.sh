#!/usr/bin/env bash
# Compiles every source, test and benchmark of build/ with clang as well,
# syntax only, so that code only one compiler takes does not come in. Runs
# after a build (it reads build/compile_commands.json and the headers the
# build generates); fails on any error. Without clang++ it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
clang=$(command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "clang++ is not installed: the sources are not checked with clang."
  exit 0
fi
list=build/clang-check.commands
cmake -DCOMMANDS="$PWD/build/compile_commands.json" -DCLANG="$clang" -DOUT="$list" \
      -P scripts/clangcommands.cmake
echo "Checking $(wc -l <"$list") sources with $("$clang" --version | head -n 1)"
if ! xargs -d '\n' -P "$(dorvi_jobs)" -I{} sh -c '{}' <"$list"; then
  echo "clang finds errors in the sources above." >&2
  exit 1
fi
