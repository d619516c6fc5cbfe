#!/usr/bin/env bash
# Builds the release preset (into build-release/) and runs a benchmark there; each prints its
# figures, and bench/results.md gathers them with the machine's core count.
#   (none)        the whole run: scenes of 25, 100 and 200 MB and one of 50k documented nodes,
#                 both formats, beside the read and write floors; table also in
#                 build-release/site-bench.md (scenes kept in build-release/site-bench/)
#   --quick       the same on one small scene (build-release/site-bench-quick.md)
#   --size F      the same for the one size whose folder is F, say 200mb-20k
#   --library     100 to 20 000 small scenes in one run, time per scene (--library --quick
#                 for 100 and 1000; --library --memory: memory per scene at 20 000 and
#                 200 000 tiny scenes; --library --incremental: 20 000 scenes in a full
#                 run, then --incremental with nothing and with one scene changed)
#   --merge       the merge of 1 000 000 scenes in 100 shard reports: time and peak memory
#   --readers     the .ma and .mb readers, a fresh process per read, beside wc -l and cat
#   --read-ahead  200 scenes of 20 MB with --jobs 1 and the default, warm and cold
#   --nodes       scenes of plain and of documented nodes, 1k to 10M: time and memory per node
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" > /dev/null
cd "$root/build-release"
case "${1:-}" in
  --quick) exec bin/site_bench --quick --results "$root/build-release/site-bench-quick.md" ;;
  --size) exec bin/site_bench --size "$2" --results "$root/build-release/site-bench-$2.md" ;;
  --library) exec bin/library_bench ${2:+"$2"} ;;
  --readers) bin/ma_read_bench && exec bin/mb_read_bench ;;
  --read-ahead) exec bin/read_ahead_bench ;;
  --nodes) exec bin/node_bench ;;
  --merge) exec bin/merge_bench ;;
  "") exec bin/site_bench --results "$root/build-release/site-bench.md" ;;
  *) echo "usage: scripts/bench.sh [--quick | --size FOLDER | --library [--quick | --memory | --incremental] | --merge | --readers | --read-ahead | --nodes]" >&2; exit 2 ;;
esac
