#pragma once
// Scenes read on worker threads ahead of their opens, so that the next scenes are parsed while
// the current one is documented.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace host {

// While it lives, worker threads read the scenes at paths ahead of their opens, in order: at
// most jobs of them read or being read and not yet opened, and a new one started only while
// its file's size fits in budgetBytes beside the scenes read and not yet opened (what they
// hold) and those being read (their files' sizes); the next scene to open is read whatever
// the budget. When openScene is asked for the next path of the list it takes that scene,
// waiting for it if need be, and reports then what its reader said: messages and results are
// those of reading it at its open. Any other open reads as without. The destructor waits for
// the scenes being read and drops those not opened.
class ScenesReadAhead {
public:
    static constexpr std::size_t kBudgetBytes = std::size_t(256) << 20;
    // Past four workers, more stopped paying on every library measured (20 000 scenes of a
    // kilobyte or of 20 KB, 200 of 20 MB): they only burn processor time.
    static constexpr unsigned kMostDefaultJobs = 4;
    ScenesReadAhead(std::vector<std::string> paths, unsigned jobs, std::size_t budgetBytes = kBudgetBytes);
    ~ScenesReadAhead();
    // The processors this process may run on, and the jobs a run uses by default: those, at
    // most kMostDefaultJobs.
    static unsigned processors();
    static unsigned defaultJobs();
    ScenesReadAhead(const ScenesReadAhead&) = delete;
    ScenesReadAhead& operator=(const ScenesReadAhead&) = delete;

    struct Queue;

private:
    std::unique_ptr<Queue> queue_;
};

}  // namespace host
