#!/usr/bin/env bash
# Installs the Debian packages the tests need when they are missing, then builds and runs every
# test, warnings as errors: scripts/test.sh [ci|clang|asan|tsan] (default ci).
#   ci     g++, into build-ci/
#   clang  clang++, into build-clang/
#   asan   the address and undefined-behaviour sanitizers, into build-asan/
#   tsan   the thread sanitizer, into build-tsan/: the tests of work on other threads (scenes
#          read ahead, the task pool, pages written on workers, signals, the library and
#          incremental runs)
# Each is a CMake preset (cmake --list-presets shows them all); none touches build/, the
# demo's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-ci}
case "$preset" in
  ci|asan|tsan) purposes=(demo tests) ;;
  clang) purposes=(demo tests clang) ;;
  *) echo "usage: scripts/test.sh [ci|clang|asan|tsan]" >&2; exit 2 ;;
esac
source scripts/lib/packages.sh
install_needed_packages "${purposes[@]}"
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
