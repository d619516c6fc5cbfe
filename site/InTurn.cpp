#include "InTurn.h"

#include <utility>

namespace telvorin {

InTurn::InTurn(const Workers* workers, std::size_t mostWeight) : workers_(workers), mostWeight_(mostWeight) {}

InTurn::~InTurn() {
    handed_.clear();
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
    handed_.emplace_back(std::move(work), weight);
    weightHanded_ += weight;
    // Pieces go over some at a time: the worker is woken, and its lock met, less often.
    constexpr std::size_t kHandedTogether = 16;
    if (handed_.size() >= kHandedTogether || weightHanded_ >= mostWeight_ / 4) handOver();
}

void InTurn::handOver() {
    if (handed_.empty()) return;
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (!waiting_.empty() && weightWaiting_ + weightHanded_ > mostWeight_ && !thrown_) {
            handerWaits_ = true;
            changed_.wait(hold, [&] { return waiting_.empty() || weightWaiting_ + weightHanded_ <= mostWeight_ || thrown_; });
            handerWaits_ = false;
        }
        if (thrown_) {
            handed_.clear();
            weightHanded_ = 0;
            throwWhatWasThrown();
        }
        for (auto& piece : handed_) waiting_.push_back(std::move(piece));
        weightWaiting_ += weightHanded_;
        handed_.clear();
        weightHanded_ = 0;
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
    handOver();
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !working_; });
    throwWhatWasThrown();
}

}  // namespace telvorin
