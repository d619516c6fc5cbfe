/*
 * Implements the locks, conditions and threads of Threads.h on the Windows API, and counts the
 * processors in the process's affinity mask.
 */
#include "Threads.h"

#include <windows.h>

#include <system_error>

namespace host {

struct Mutex::Native {
    SRWLOCK lock = SRWLOCK_INIT;
};
Mutex::Mutex() : native_(std::make_unique<Native>()) {}
Mutex::~Mutex() = default;
// An SRW lock is not recursive: a thread that locks twice waits for itself.
void Mutex::lock() { AcquireSRWLockExclusive(&native_->lock); }
void Mutex::unlock() { ReleaseSRWLockExclusive(&native_->lock); }

struct Condition::Native {
    CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};
Condition::Condition() : native_(std::make_unique<Native>()) {}
Condition::~Condition() = default;
// Flags of 0 say that the lock is held exclusively, which is how Mutex::lock takes it.
void Condition::wait(Mutex& held) { SleepConditionVariableSRW(&native_->condition, &held.native_->lock, INFINITE, 0); }
void Condition::notifyAll() { WakeAllConditionVariable(&native_->condition); }
void Condition::notifyOne() { WakeConditionVariable(&native_->condition); }

struct Thread::Native {
    std::function<void()> work;
    HANDLE handle = nullptr;
};

namespace {
DWORD WINAPI runWork(void* native) {
    static_cast<std::function<void()>*>(native)->operator()();
    return 0;
}
}  // namespace

Thread::Thread(std::function<void()> work) : native_(std::make_unique<Native>()) {
    native_->work = std::move(work);
    // The thread gets a pointer into Native, which stays at its heap address until the destructor
    // has waited for the thread.
    native_->handle = CreateThread(nullptr, 0, runWork, &native_->work, 0, nullptr);
    // As std::thread says it.
    if (!native_->handle) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateThread");
}
Thread::~Thread() {
    // Closing a handle does not end its thread, so the wait must come first or the work would be
    // freed while it runs.
    WaitForSingleObject(native_->handle, INFINITE);
    CloseHandle(native_->handle);
}

unsigned processorCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    unsigned count = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        // Each pass clears the lowest set bit: 1011 becomes 1010, 1000, then 0, which counts 3.
        for (; process; process &= process - 1) ++count;
    }
    return count > 0 ? count : 1;
}

}  // namespace host
