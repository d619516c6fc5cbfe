#!/usr/bin/env bash
# Builds (the release preset, into build-release/) and runs the whole-run benchmark: scenes of 25, 100 and
# 200 MB and one of 50k documented nodes, in both formats, each timed beside the read and
# write floors. The table is printed and written to bench/results.md; scenes are kept in
# build-release/site-bench/ for the next run. --quick measures one small scene instead and
# writes its table to build-release/site-bench-quick.md; --size FOLDER (say 200mb-20k) measures
# that size alone into build-release/site-bench-FOLDER.md; --library runs library_bench (100 to
# 20 000 small scenes in one run, time per scene; --library --quick for 100 and 1000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target site_bench library_bench > /dev/null
cd "$root/build-release"
if [ "${1:-}" = "--quick" ]; then
  exec bin/site_bench --quick --results "$root/build-release/site-bench-quick.md"
fi
if [ "${1:-}" = "--library" ]; then
  exec bin/library_bench ${2:+"$2"}
fi
if [ "${1:-}" = "--size" ]; then
  exec bin/site_bench --size "$2" --results "$root/build-release/site-bench-$2.md"
fi
exec bin/site_bench --results "$root/bench/results.md"
