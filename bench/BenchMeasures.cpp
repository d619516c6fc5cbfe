/*
 * Times a callable on the monotonic clock and asks the kernel for this process's own peak memory;
 * neither function keeps anything between calls.
 */
#include "BenchMeasures.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

namespace bench {

double bestSecondsOf(const std::function<void()>& work) {
    using Clock = std::chrono::steady_clock;
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

double peakResidentMegabytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes: 204800 becomes 200.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace bench
