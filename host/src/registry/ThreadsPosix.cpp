/*
 * Implements the locks, conditions and threads of Threads.h on the standard library, and counts
 * the processors open to this process.
 */
#include "Threads.h"

#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>

namespace host {

struct Mutex::Native {
    std::mutex mutex;
};
Mutex::Mutex() : native_(std::make_unique<Native>()) {}
Mutex::~Mutex() = default;
void Mutex::lock() { native_->mutex.lock(); }
void Mutex::unlock() { native_->mutex.unlock(); }

struct Condition::Native {
    std::condition_variable condition;
};
Condition::Condition() : native_(std::make_unique<Native>()) {}
Condition::~Condition() = default;
void Condition::wait(Mutex& held) {
    // The caller already holds the mutex, so the lock adopts it instead of locking again.
    std::unique_lock<std::mutex> lock(held.native_->mutex, std::adopt_lock);
    native_->condition.wait(lock);
    // Lets go without unlocking: the mutex is held again after the wait, and the caller is the one
    // to unlock it.
    lock.release();
}
void Condition::notifyAll() { native_->condition.notify_all(); }
void Condition::notifyOne() { native_->condition.notify_one(); }

struct Thread::Native {
    std::thread thread;
};
Thread::Thread(std::function<void()> work) : native_(std::make_unique<Native>()) {
    native_->thread = std::thread(std::move(work));
}
// Destroying a std::thread that is still joinable would end the program.
Thread::~Thread() { native_->thread.join(); }

unsigned processorCount() {
    // The affinity mask, not the machine's count: a job may be given fewer cores.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
    // May be 0 when the count is not known, hence the 1 below.
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

}  // namespace host
