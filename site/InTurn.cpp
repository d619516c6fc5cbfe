#include "InTurn.h"

#include <utility>

namespace telvorin {

InTurn::InTurn(const Workers* workers, std::size_t mostWeight) : workers_(workers), mostWeight_(mostWeight) {}

InTurn::~InTurn() {
    std::unique_lock<std::mutex> hold(lock_);
    waiting_.clear();
    weightWaiting_ = 0;
    changed_.wait(hold, [this] { return !working_; });
}

void InTurn::throwWhatWasThrown() {
    if (!thrown_) return;
    std::exception_ptr thrown = std::exchange(thrown_, nullptr);
    std::rethrow_exception(thrown);
}

void InTurn::hand(std::function<void()> work, std::size_t weight) {
    if (!workers_) return work();
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return waiting_.empty() || weightWaiting_ + weight <= mostWeight_ || thrown_; });
        throwWhatWasThrown();
        waiting_.emplace_back(std::move(work), weight);
        weightWaiting_ += weight;
        if (working_) return;
        working_ = true;
    }
    if (!workers_->submit([this] { doWaiting(); })) doWaiting();
}

// What one worker does while pieces are waiting: each in turn.
void InTurn::doWaiting() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!waiting_.empty() && !thrown_) {
        std::function<void()> work = std::move(waiting_.front().first);
        weightWaiting_ -= waiting_.front().second;
        waiting_.pop_front();
        // The thread handing pieces over may be waiting for room.
        changed_.notify_all();
        hold.unlock();
        try {
            work();
            // What the piece held goes here, not under the lock.
            work = nullptr;
        } catch (...) {
            hold.lock();
            thrown_ = std::current_exception();
            waiting_.clear();
            weightWaiting_ = 0;
            break;
        }
        hold.lock();
    }
    working_ = false;
    changed_.notify_all();
}

void InTurn::finish() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !working_; });
    throwWhatWasThrown();
}

}  // namespace telvorin
