#pragma once
// What the benchmarks measure with: best wall time of a few runs, a shell command's time,
// and the process's peak resident memory.

#include <functional>
#include <string>

namespace bench {

// The fastest of three runs, in seconds; the first run also warms the page cache.
double bestSecondsOf(const std::function<void()>& work);
// Same, for a shell command; a failing command is reported on stderr.
double bestSecondsOfCommand(const std::string& command);
double peakResidentMegabytes();

}  // namespace bench
