#!/usr/bin/env bash
# Builds and runs every test. With "asan", does so in build-asan/ with the address and
# undefined-behaviour sanitizers; otherwise in build/. Warnings are errors in both.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == "asan" ]]; then
  build=build-asan
  options=(-DTELVORIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
else
  build=build
  options=()
fi
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build" -DTELVORIN_WERROR=ON "${options[@]}"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
