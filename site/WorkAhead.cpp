/*
 * Keeps at most one piece of work recorded at a time: start first drops what was there, and finish
 * and drop wait for the workers before clearing it. A refused submit leaves nothing recorded, so
 * finish then answers NotStarted.
 */
#include "WorkAhead.h"

#include <utility>

namespace telvorin {

void WorkAhead::start(const Workers& workers, const std::string& what, std::function<void()> work) {
    drop();
    auto done = std::make_shared<bool>(false);
    if (!workers.submit([done, work = std::move(work)] {
            work();
            *done = true;
        })) {
        return;
    }
    workers_ = &workers;
    what_ = what;
    done_ = std::move(done);
}

WorkAhead::Outcome WorkAhead::finish(const std::string& what) {
    if (!workers_ || what_ != what) {
        drop();
        return Outcome::NotStarted;
    }
    workers_->waitForAll();
    // The flag is set after work returns, so it stays false when work throws.
    const bool done = *done_;
    workers_ = nullptr;
    done_.reset();
    return done ? Outcome::Done : Outcome::Failed;
}

void WorkAhead::drop() {
    if (workers_) workers_->waitForAll();
    workers_ = nullptr;
    done_.reset();
}

bool worthWorkingAhead(const SceneRecord* record) {
    // About 20 us a node against a hand-over's few.
    constexpr std::size_t kNodesWorthAWorker = 16;
    return record && record->nodes.size() >= kNodesWorthAWorker;
}

}  // namespace telvorin
