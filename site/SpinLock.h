#pragma once
// A lock held for a few instructions: the platforms' threads are the host's, and the standard
// library's mutex is not there on every platform the plug-in is built for (the Windows builds'
// thread model has none). std::lock_guard holds it.

#include <atomic>

namespace telvorin {

class SpinLock {
public:
    void lock() {
        while (taken_.test_and_set(std::memory_order_acquire)) {
        }
    }
    void unlock() { taken_.clear(std::memory_order_release); }

private:
    std::atomic_flag taken_ = ATOMIC_FLAG_INIT;
};

}  // namespace telvorin
