#pragma once
// Worker threads a plug-in hands work to, so that what it formats or writes runs beside its
// own thread on threads the host makes (the platform's own, as the host's reading ahead
// uses): submit tasks, then wait for all of them. Tasks run in any order; the workers start
// with the first task and end with the pool.

#include <maya/MStatus.h>

#include <functional>
#include <memory>

class MTaskPool {
public:
    // At most workers tasks run at once (at least one).
    explicit MTaskPool(unsigned workers);
    // Waits for the tasks submitted.
    ~MTaskPool();
    MTaskPool(const MTaskPool&) = delete;
    MTaskPool& operator=(const MTaskPool&) = delete;

    // Runs task on a worker; on the calling thread, before returning, when the system gives
    // no thread.
    MStatus submit(std::function<void()> task);
    // Returns once every task submitted so far has ended: kFailure when one of them threw
    // (what it threw is dropped; a task should hand its failures back itself).
    MStatus waitForAll();

    struct Workers;

private:
    std::unique_ptr<Workers> workers_;
};
