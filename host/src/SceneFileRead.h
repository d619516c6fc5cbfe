#pragma once
// What the two format readers share: one open of a scene with its budgets, the file being
// read with the files that referenced it, its messages, and the loading of its references.
// A format reader reads one file; references it finds are loaded through FileRead.

#include "SceneFiles.h"
#include "SceneInput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host::files {

enum class Format { Ascii, Binary };

// The format a referenced file is read as: binary for ".mb", ASCII for anything else.
Format formatOf(const std::string& path);

struct OpenState {
    const SceneFileLimits& limits;
    Diagnostics& out;
    unsigned referenceFilesRead = 0;
    // Off when reading from memory: references are then recorded, never loaded.
    bool loadReferences = true;
    // Set when the whole open must fail (the node budget); every reader stops.
    bool fatal = false;
};

// One file being read: where it is, what its nodes are prefixed with, and the files that
// referenced it, outermost first.
struct FileFrame {
    std::string path;
    Format format = Format::Ascii;
    std::string prefix;
    unsigned depth = 0;
    std::vector<std::string> chain;
    // The file's bytes when it is read from memory; nullptr for a file on disk.
    const std::string* bytes = nullptr;
};

// The frame's bytes from their start; nullptr with error set when the file cannot be opened.
std::unique_ptr<SceneInput> openInput(const FileFrame& frame, std::string& error);

// Finds the line of a byte offset by reading the file again from the last line found, so
// that scanning stays free of line counting.
class LineLocator {
public:
    explicit LineLocator(const FileFrame& frame);
    std::uint64_t lineAt(std::uint64_t offset);

private:
    const FileFrame& frame_;
    std::unique_ptr<SceneInput> input_;
    std::uint64_t knownOffset_ = 0;
    std::uint64_t knownLine_ = 1;
};

// The messages of one file, placed by line (ASCII) or byte offset (binary), with warnings
// capped. The errors of a referenced file are only warnings for the scene that references it.
class FileReport {
public:
    FileReport(const FileFrame& frame, OpenState& state);
    ~FileReport();
    FileReport(const FileReport&) = delete;
    FileReport& operator=(const FileReport&) = delete;

    void warn(std::uint64_t offset, const std::string& text);
    // fatal: the error fails the whole open, even in a referenced file.
    void errorAt(std::uint64_t offset, const std::string& text, bool fatal = false);
    void errorInFile(const std::string& text);

private:
    std::string at(std::uint64_t offset);
    void error(const std::string& where, const std::string& text, bool fatal);
    void add(Severity severity, const std::string& text);

    const FileFrame& frame_;
    OpenState& state_;
    bool referenced_;
    std::unique_ptr<LineLocator> lines_;
    unsigned warnings_ = 0;
    unsigned suppressed_ = 0;
};

// A reference as a file states it.
struct FileReference {
    std::string path;
    // What the referenced file's node names get in front: the namespaces with their ':'.
    std::string prefix;
    bool unloaded = false;
    std::uint64_t offset = 0;
};

enum class ReadResult { Read, Unreadable, Fatal };

// The file a format reader reads, already open (and, on disk, known to be a regular file).
struct FileRead {
    SceneInput& input;
    Scene& scene;
    const FileFrame& frame;
    OpenState& state;
    FileReport& report;
    // Records the reference (top-level files only) and loads it, whatever its format.
    std::function<void(const FileReference&)> reference;
};

ReadResult readAsciiFile(FileRead& read);
ReadResult readBinaryFile(FileRead& read);

// Fails the whole open at offset: the scene would hold more nodes than its budget allows.
ReadResult exceedNodeBudget(FileRead& read, std::uint64_t offset);

}  // namespace host::files
