#pragma once
// Work an output of the run does on a worker while the run goes on (a scene's entry, written
// while the scene's pages are), waited for when the output goes on itself.

#include "Site.h"

#include <functional>
#include <memory>
#include <string>

namespace telvorin {

class WorkAhead {
public:
    // Starts work for what (a scene, by its path) on one of workers. work may only read what stays as it
    // is until finish or drop, and write what only the output starting it touches.
    void start(const Workers& workers, const std::string& what, std::function<void()> work);
    enum class Outcome { NotStarted, Done, Failed };
    // Waits for the work started for what: NotStarted when none was (the output does it now),
    // Done, or Failed when it threw.
    Outcome finish(const std::string& what);
    // Waits for what was started and forgets it: what it reads is about to go.
    void drop();

private:
    const Workers* workers_ = nullptr;
    std::string what_;
    // Set by the work when it ends; shared with it.
    std::shared_ptr<bool> done_;
};

// Whether writing a scene's entries is long enough work to be worth a worker's time, beside
// the hand-over: a scene of many documented nodes.
bool worthWorkingAhead(const SceneRecord* record);

}  // namespace telvorin
