/*
 * Turns problems met in one file into entries of the open's message list, placed by line for ASCII
 * and by byte offset for binary. Warnings pass a per-file cap before add; errors skip it. The line
 * locator is kept between messages, so rising offsets share one pass over the file.
 */
#include "FileReading.h"

#include <algorithm>
#include <utility>

namespace host::files {

ReadMessage withOutcome(ReadMessage message, const char* outcome) {
    message.outcome = outcome;
    return message;
}

bool keepBytes(SceneOpen& state, FileReport& report, std::uint64_t bytes, std::uint64_t offset) {
    // Refused bytes stay counted, so later calls fail too; the fatal flag keeps the error from
    // being repeated.
    state.keptBytes += bytes;
    if (state.keptBytes <= state.limits.maxKeptBytes) return true;
    if (!state.fatal) {
        report.errorAt(offset, problem<ReadProblem::KeptBytesBudget>(describeBytes(state.limits.maxKeptBytes)), true);
        state.fatal = true;
    }
    return false;
}

LineLocator::LineLocator(const FileFrame& frame) : frame_(frame) {}

std::uint64_t LineLocator::lineAt(std::uint64_t offset) {
    if (offset < knownOffset_ || !input_) {
        std::string ignored;
        input_ = openInput(frame_, ignored);
        knownOffset_ = 0;
        knownLine_ = 1;
        if (!input_) return 0;
    }
    char buffer[1 << 16];
    while (knownOffset_ < offset) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, offset - knownOffset_));
        const std::size_t got = input_->read(buffer, want);
        if (got == 0) break;
        knownLine_ += static_cast<std::uint64_t>(std::count(buffer, buffer + got, '\n'));
        knownOffset_ += got;
    }
    return knownLine_;
}

FileReport::FileReport(const FileFrame& frame, SceneOpen& state)
    : frame_(frame), state_(state), referenced_(frame.depth > 0),
      lines_(frame.format == Format::Ascii ? std::make_unique<LineLocator>(frame) : nullptr) {}

FileReport::~FileReport() {
    // Calls add directly, past the cap; frame and state must outlive the report.
    if (suppressed_ > 0) {
        add(Severity::Warning, Place::file(frame_.path), problem<ReadProblem::WarningsNotShown>(std::to_string(suppressed_)));
    }
}

void FileReport::warn(std::uint64_t offset, const ReadMessage& message) {
    // Checked before at(), so a suppressed warning costs no line search.
    if (warnings_ == state_.limits.maxWarningsPerFile) {
        ++suppressed_;
        return;
    }
    ++warnings_;
    add(Severity::Warning, at(offset), message);
}

void FileReport::errorAt(std::uint64_t offset, const ReadMessage& message, bool fatal) {
    error(at(offset), message, fatal);
}

void FileReport::errorInFile(const ReadMessage& message) { error(Place::file(frame_.path), message, false); }

Place FileReport::at(std::uint64_t offset) {
    if (lines_) return Place::line(frame_.path, lines_->lineAt(offset));
    return Place::offset(frame_.path, offset);
}

void FileReport::error(Place where, const ReadMessage& message, bool fatal) {
    add(referenced_ && !fatal ? Severity::Warning : Severity::Error, std::move(where), message);
}

void FileReport::add(Severity severity, Place where, const ReadMessage& message) {
    state_.out.push_back({severity, message.kind, std::move(where), message.details, message.outcome});
}

}  // namespace host::files
