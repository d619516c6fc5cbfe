#pragma once
// A scene's node pages written on other threads while the run makes the next: each page is
// handed over whole, and what became of it is filed in the run's log when the pages are
// drained, in the order they were handed over, so that the log reads as if each page had
// been written on the spot.

#include "PageFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace telvorin {

struct Workers;

class PageWriter {
public:
    // Without workers, each page is written on the spot.
    explicit PageWriter(const Workers* workers);
    ~PageWriter();
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // Writes text as the page at path; false when it is known not to be written (written on
    // the spot, or not handed over), its failure filed in log.
    bool write(const std::string& path, const PageOwner& owner, std::string text, RunLog& log);
    // The pages handed over and not yet drained.
    std::size_t inFlight() const { return pages_.size(); }
    // Waits for the pages handed over, then counts each written and files each failure in
    // log; false when one failed. Throws std::bad_alloc when a page ran out of memory, as it
    // would have on the spot.
    bool drain(RunLog& log);

private:
    struct Page {
        std::string path;
        PageOwner owner;
        std::string text;
        std::string failure;
        bool outOfMemory = false;
    };
    const Workers* workers_;
    // Handed over, in order. Their number is bounded: a scene of a million nodes holds a few
    // dozen pages at a time.
    std::vector<Page> pages_;
};

}  // namespace telvorin
