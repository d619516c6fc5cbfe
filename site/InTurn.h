#pragma once
// Work handed to a worker to be done in the order it was handed over, one piece at a time,
// while the thread handing it over goes on: an output that must take the run's scenes in turn
// takes them beside the run.

#include "Site.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>

namespace telvorin {

class InTurn {
public:
    // Without workers each piece is done as it is handed over. Pieces go to the worker some at
    // a time; handing them over waits while they would take the weight of those waiting past
    // mostWeight (some are always taken): what they and the pieces being done hold stays
    // within about three times that.
    InTurn(const Workers* workers, std::size_t mostWeight);
    // Waits for the piece being done; those not begun are dropped.
    ~InTurn();
    InTurn(const InTurn&) = delete;
    InTurn& operator=(const InTurn&) = delete;

    // Does work after every piece handed over before it. Throws what an earlier piece threw;
    // after one threw, no other is done.
    void hand(std::function<void()> work, std::size_t weight);
    // Returns once every piece handed over is done; throws what one of them threw.
    void finish();

private:
    // Puts the pieces handed over since the last time among those waiting.
    void handOver();
    void doWaiting();
    void throwWhatWasThrown();

    const Workers* workers_;
    const std::size_t mostWeight_;
    // Handed over and not yet waiting: this thread's alone.
    std::deque<std::pair<std::function<void()>, std::size_t>> handed_;
    std::size_t weightHanded_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::pair<std::function<void()>, std::size_t>> waiting_;
    std::size_t weightWaiting_ = 0;
    bool handerWaits_ = false;
    bool working_ = false;
    std::exception_ptr thrown_;
};

}  // namespace telvorin
