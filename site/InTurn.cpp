#include "InTurn.h"

#include <mutex>

namespace telvorin {

InTurn::InTurn(const Workers* workers, std::size_t mostWeight) : workers_(workers), mostWeight_(mostWeight) {}

InTurn::~InTurn() {
    if (!workers_) return;
    handed_.clear();
    Pieces dropped;
    {
        const std::lock_guard<SpinLock> held(lock_);
        dropping_ = true;
        dropped.swap(waiting_);
    }
    workers_->waitForAll();
}

void InTurn::throwWhatWasThrown() {
    std::exception_ptr thrown;
    {
        const std::lock_guard<SpinLock> held(lock_);
        thrown = std::exchange(thrown_, nullptr);
    }
    if (thrown) std::rethrow_exception(thrown);
}

void InTurn::hand(std::function<void()> work, std::size_t weight) {
    if (!workers_) return work();
    handed_.emplace_back(std::move(work), weight);
    weightHanded_ += weight;
    // Pieces go over some at a time: the worker is woken, and its lock met, less often.
    constexpr std::size_t kHandedTogether = 16;
    if (handed_.size() >= kHandedTogether || weightHanded_ >= mostWeight_ / 4) handOver();
}

void InTurn::handOver() {
    if (handed_.empty()) return;
    bool full = false;
    {
        const std::lock_guard<SpinLock> held(lock_);
        full = !waiting_.empty() && weightWaiting_ + weightHanded_ > mostWeight_;
    }
    // Only this thread hands pieces over: once the worker is done, none waits.
    if (full) workers_->waitForAll();
    bool start = false;
    {
        const std::lock_guard<SpinLock> held(lock_);
        if (!thrown_) {
            for (auto& piece : handed_) waiting_.push_back(std::move(piece));
            weightWaiting_ += weightHanded_;
            start = !working_;
            working_ = true;
        }
    }
    handed_.clear();
    weightHanded_ = 0;
    throwWhatWasThrown();
    if (start && !workers_->submit([this] { doWaiting(); })) doWaiting();
}

// What the worker does while pieces are waiting: all those waiting, taken at once so that the
// thread handing them over seldom meets it at the lock, each in turn.
void InTurn::doWaiting() {
    Pieces taken;
    for (;;) {
        {
            const std::lock_guard<SpinLock> held(lock_);
            if (waiting_.empty() || thrown_ || dropping_) {
                working_ = false;
                return;
            }
            taken.swap(waiting_);
            weightWaiting_ = 0;
        }
        try {
            for (auto& [work, weight] : taken) {
                work();
                // What the piece held goes now, not when the batch is done.
                work = nullptr;
            }
        } catch (...) {
            const std::lock_guard<SpinLock> held(lock_);
            thrown_ = std::current_exception();
        }
        taken.clear();
    }
}

void InTurn::finish() {
    if (!workers_) return;
    handOver();
    workers_->waitForAll();
    throwWhatWasThrown();
}

}  // namespace telvorin
