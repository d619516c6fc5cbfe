#pragma once
// What the benchmarks measure in their own process: best wall time of a few runs, and the
// process's peak resident memory.

#include <functional>
#include <string>

namespace bench {

// The fastest of three runs, in seconds; the first run also warms the page cache.
double bestSecondsOf(const std::function<void()>& work);
double peakResidentMegabytes();

}  // namespace bench
