#!/usr/bin/env bash
# Builds (Release, into build-bench/) and runs the whole-run benchmark: scenes of 25, 100 and
# 200 MB and one of 50k documented nodes, in both formats, each timed beside the read and
# write floors. The table is printed and written to bench/results.md; scenes are kept in
# build-bench/site-bench/ for the next run. --quick measures one small scene instead and
# writes its table to build-bench/site-bench-quick.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build-bench" -j "$(nproc 2>/dev/null || echo 2)" --target site_bench > /dev/null
cd "$root/build-bench"
if [ "${1:-}" = "--quick" ]; then
  exec bin/site_bench --quick --results "$root/build-bench/site-bench-quick.md"
fi
exec bin/site_bench --results "$root/bench/results.md"
