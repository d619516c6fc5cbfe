#include "PageWriter.h"

#include "Site.h"

#include <new>
#include <ostream>
#include <utility>

namespace telvorin {
namespace {

// Pages held at once: enough that the workers are never without one, few enough that a
// scene of many nodes holds little.
constexpr std::size_t kMostPagesHeld = 64;

// Why the page could not be written; empty when it was.
std::string writeWhole(const std::string& path, const std::string& text) {
    ReplacingFile file(path, LinkAtPath::Replaced);
    if (file.failure().empty()) {
        file.write(text);
        if (file.commit()) return "";
    }
    return file.failure();
}

}  // namespace

PageWriter::PageWriter(const Workers* workers) : workers_(workers) {
    if (workers_) pages_.reserve(kMostPagesHeld);
}

PageWriter::~PageWriter() {
    // Workers hold pointers into pages_: they end first.
    if (!pages_.empty()) workers_->waitForAll();
}

bool PageWriter::write(const std::string& path, const PageOwner& owner, std::string text, RunLog& log) {
    bool written = true;
    if (pages_.size() == kMostPagesHeld) written = drain(log);
    if (workers_) {
        // The vector never grows past its reserve: what a worker holds stays where it is.
        Page& page = pages_.emplace_back(Page{path, owner, std::move(text), ""});
        const auto work = [&page] {
            try {
                page.failure = writeWhole(page.path, page.text);
            } catch (const std::bad_alloc&) {
                page.outOfMemory = true;
            }
        };
        if (workers_->submit(work)) return written;
        text = std::move(page.text);
        pages_.pop_back();
    }
    // What is in flight is filed first.
    written &= drain(log);
    return writePageFile(path, owner, log, [&text](std::ostream& page) { page.write(text.data(), static_cast<std::streamsize>(text.size())); }) &&
           written;
}

bool PageWriter::drain(RunLog& log) {
    if (pages_.empty()) return true;
    workers_->waitForAll();
    bool written = true;
    for (Page& page : pages_) {
        // As on the spot: the scene is dropped.
        if (page.outOfMemory) {
            pages_.clear();
            throw std::bad_alloc();
        }
        if (page.failure.empty()) {
            ++log.pagesWritten;
        } else {
            filePageFailure(log, page.owner, page.path, writingFailure(page.path, page.failure));
            written = false;
        }
    }
    pages_.clear();
    return written;
}

}  // namespace telvorin
