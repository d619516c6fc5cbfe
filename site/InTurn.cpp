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
        if (!waiting_.empty() && weightWaiting_ + weight > mostWeight_ && !thrown_) {
            handerWaits_ = true;
            changed_.wait(hold, [&] { return waiting_.empty() || weightWaiting_ + weight <= mostWeight_ || thrown_; });
            handerWaits_ = false;
        }
        throwWhatWasThrown();
        waiting_.emplace_back(std::move(work), weight);
        weightWaiting_ += weight;
        if (working_) return;
        working_ = true;
    }
    if (!workers_->submit([this] { doWaiting(); })) doWaiting();
}

// What one worker does while pieces are waiting: all those waiting, taken at once so that the
// thread handing them over seldom meets it at the lock, each in turn.
void InTurn::doWaiting() {
    std::deque<std::pair<std::function<void()>, std::size_t>> taken;
    std::unique_lock<std::mutex> hold(lock_);
    while (!waiting_.empty() && !thrown_) {
        taken.swap(waiting_);
        weightWaiting_ = 0;
        // The thread handing pieces over may be waiting for room.
        if (handerWaits_) changed_.notify_all();
        hold.unlock();
        try {
            for (auto& [work, weight] : taken) {
                work();
                // What the piece held goes now, not when the batch is done.
                work = nullptr;
            }
            taken.clear();
        } catch (...) {
            taken.clear();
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
