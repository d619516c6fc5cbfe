#include <maya/MTaskPool.h>

#include "Threads.h"

#include <deque>
#include <system_error>
#include <utility>
#include <vector>

struct MTaskPool::Workers {
    explicit Workers(unsigned workers) : most(workers > 0 ? workers : 1) {}

    // What each worker does until the pool ends: the next task, or a wait for one.
    void work() {
        host::Locked hold(mutex);
        for (;;) {
            while (tasks.empty() && !ending) queued.wait(mutex);
            if (tasks.empty()) return;
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            mutex.unlock();
            const bool threw = !run(task);
            // What the task holds goes before the lock is taken again: freeing a large
            // capture under it would keep every submit waiting.
            task = nullptr;
            mutex.lock();
            failed |= threw;
            if (--unfinished == 0) finished.notifyAll();
        }
    }
    // Called with the mutex held. A worker that cannot be made leaves the task to those there.
    void addWorkerWhenAllAreBusy() {
        if (threads.size() >= most || unfinished < threads.size()) return;
        try {
            threads.push_back(std::make_unique<host::Thread>([this] { work(); }));
        } catch (const std::system_error&) {
        }
    }
    static bool run(const std::function<void()>& task) {
        try {
            task();
            return true;
        } catch (...) {
            return false;
        }
    }

    const unsigned most;
    host::Mutex mutex;
    host::Condition queued;
    host::Condition finished;
    std::deque<std::function<void()>> tasks;
    std::size_t unfinished = 0;
    bool failed = false;
    bool ending = false;
    // Last, so that they end, and are joined, before what they use.
    std::vector<std::unique_ptr<host::Thread>> threads;
};

MTaskPool::MTaskPool(unsigned workers) : workers_(std::make_unique<Workers>(workers)) {}

MTaskPool::~MTaskPool() {
    waitForAll();
    {
        host::Locked hold(workers_->mutex);
        workers_->ending = true;
        workers_->queued.notifyAll();
    }
    workers_->threads.clear();
}

MStatus MTaskPool::submit(std::function<void()> task) {
    Workers& pool = *workers_;
    {
        host::Locked hold(pool.mutex);
        pool.addWorkerWhenAllAreBusy();
        if (!pool.threads.empty()) {
            pool.tasks.push_back(std::move(task));
            ++pool.unfinished;
            pool.queued.notifyOne();
            return MStatus::kSuccess;
        }
    }
    // Not one thread: the work is still done, here.
    if (!Workers::run(task)) {
        host::Locked hold(pool.mutex);
        pool.failed = true;
    }
    return MStatus::kSuccess;
}

MStatus MTaskPool::waitForAll() {
    Workers& pool = *workers_;
    host::Locked hold(pool.mutex);
    while (pool.unfinished > 0) pool.finished.wait(pool.mutex);
    const bool failed = pool.failed;
    pool.failed = false;
    return failed ? MStatus::kFailure : MStatus::kSuccess;
}
