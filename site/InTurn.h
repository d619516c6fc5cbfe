#pragma once
// Work handed to a worker to be done in the order it was handed over, one piece at a time,
// while the thread handing it over goes on: an output that must take the run's scenes in turn
// takes them beside the run.

#include "Site.h"
#include "SpinLock.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <utility>

namespace telvorin {

class InTurn {
public:
    // Without workers each piece is done as it is handed over. workers are this one's alone:
    // waiting for them is waiting for its pieces. Pieces go to them some at a time; handing
    // them over waits for those waiting to be done when they would take their weight past
    // mostWeight, so that what waits and what is being done stays within about twice that.
    InTurn(const Workers* workers, std::size_t mostWeight);
    // Waits for the pieces being done; those not begun are dropped.
    ~InTurn();
    InTurn(const InTurn&) = delete;
    InTurn& operator=(const InTurn&) = delete;

    // Does work after every piece handed over before it. Throws what an earlier piece threw;
    // after one threw, no other is done.
    void hand(std::function<void()> work, std::size_t weight);
    // Returns once every piece handed over is done; throws what one of them threw.
    void finish();

private:
    using Pieces = std::deque<std::pair<std::function<void()>, std::size_t>>;
    // Puts the pieces handed over since the last time among those waiting.
    void handOver();
    void doWaiting();
    // Throws what a piece threw, once.
    void throwWhatWasThrown();

    const Workers* workers_;
    const std::size_t mostWeight_;
    // Handed over and not yet waiting: this thread's alone.
    Pieces handed_;
    std::size_t weightHanded_ = 0;
    // The rest is shared with the worker, under the lock.
    SpinLock lock_;
    Pieces waiting_;
    std::size_t weightWaiting_ = 0;
    bool working_ = false;
    bool dropping_ = false;
    std::exception_ptr thrown_;
};

}  // namespace telvorin
