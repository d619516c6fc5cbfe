/*
 * Keeps the progress line and the run's messages apart by standing in front of the message sink
 * that was set before. A message wipes the line, goes on to the earlier sink, and the line is then
 * drawn again.
 */
#include "RunProgress.h"

#include <cstdio>

namespace program {
namespace {

// Back to the line's start, and the line cleared, on any terminal that knows ANSI controls.
constexpr const char kClearLine[] = "\r\x1b[K";

void write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

RunProgress::RunProgress(bool shown, bool inPlace) : shown_(shown), inPlace_(inPlace) {
    // Installed even when progress is not shown, since the warnings are counted here. The lambda
    // holds this, so the destructor has to put previous_ back.
    previous_ = host::setMessageSink([this](host::Severity severity, const std::string& text) { show(severity, text); });
}

RunProgress::~RunProgress() {
    finish();
    host::setMessageSink(previous_);
}

void RunProgress::opening(const std::string& path) {
    if (!shown_) return;
    ++done_;
    line_ = "[" + std::to_string(done_) + "/" + std::to_string(total_) + "] " + host::withControlBytesShown(path);
    write(inPlace_ ? kClearLine + line_ : line_ + "\n");
}

void RunProgress::finish() {
    // clearLine looks at line_, so it runs before line_ is emptied; afterwards show has nothing to
    // redraw.
    clearLine();
    line_.clear();
}

void RunProgress::clearLine() {
    if (inPlace_ && !line_.empty()) write(kClearLine);
}

void RunProgress::show(host::Severity severity, const std::string& text) {
    if (severity == host::Severity::Warning) ++warnings_;
    clearLine();
    previous_(severity, text);
    if (inPlace_ && !line_.empty()) write(line_);
}

}  // namespace program
