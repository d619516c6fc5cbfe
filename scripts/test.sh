#!/usr/bin/env bash
# Builds and runs every test, warnings as errors: scripts/test.sh [ci|clang|asan] (default ci).
#   ci     g++, into build-ci/
#   clang  clang++, into build-clang/
#   asan   the address and undefined-behaviour sanitizers, into build-asan/
# Each is a CMake preset (cmake --list-presets shows them all); none touches build/, the
# demo's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-ci}
case "$preset" in
  ci|clang|asan) ;;
  *) echo "usage: scripts/test.sh [ci|clang|asan]" >&2; exit 2 ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
