#pragma once
// The messages of one file being read: a problem's kind and wording, placed by line (ASCII)
// or byte offset (binary), with warnings capped.

#include "FileFrame.h"
#include "FileInput.h"
#include "Diagnostic.h"
#include "ReaderRegistry.h"
#include "ReadProblems.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host::files {

// One problem as a reader meets it, before it is placed in the file.
struct ReadMessage {
    ReadProblem kind = ReadProblem::Other;
    std::vector<std::string> details;
    std::string outcome;
};

// The problem of kind with its details, as many as its wording takes: a call that gives
// another number does not compile.
template <ReadProblem kind, typename... Details>
ReadMessage problem(const Details&... details) {
    static_assert(sizeof...(Details) == problemDetailCount(kind), "the details the problem's wording takes");
    return {kind, {std::string(details)...}, {}};
}
// The same message with what the reader did about it after it ("statement skipped").
ReadMessage withOutcome(ReadMessage message, const char* outcome);

// Finds the line of a byte offset by reading the file again from the last line found, so
// that scanning stays free of line counting.
class LineLocator {
public:
    explicit LineLocator(const FileFrame& frame);
    std::uint64_t lineAt(std::uint64_t offset);

private:
    const FileFrame& frame_;
    std::unique_ptr<FileInput> input_;
    std::uint64_t knownOffset_ = 0;
    std::uint64_t knownLine_ = 1;
};

// The errors of a referenced file are only warnings for the scene that references it.
class FileReport {
public:
    FileReport(const FileFrame& frame, OpenState& state);
    ~FileReport();
    FileReport(const FileReport&) = delete;
    FileReport& operator=(const FileReport&) = delete;

    void warn(std::uint64_t offset, const ReadMessage& message);
    // fatal: the error fails the whole open, even in a referenced file.
    void errorAt(std::uint64_t offset, const ReadMessage& message, bool fatal = false);
    void errorInFile(const ReadMessage& message);

private:
    Place at(std::uint64_t offset);
    void error(Place where, const ReadMessage& message, bool fatal);
    void add(Severity severity, Place where, const ReadMessage& message);

    const FileFrame& frame_;
    OpenState& state_;
    bool referenced_;
    std::unique_ptr<LineLocator> lines_;
    unsigned warnings_ = 0;
    unsigned suppressed_ = 0;
};

// Counts bytes the scene is to keep against the open's budget; false, with the open failed
// at offset, when they go over it.
bool keepBytes(OpenState& state, FileReport& report, std::uint64_t bytes, std::uint64_t offset);

}  // namespace host::files
