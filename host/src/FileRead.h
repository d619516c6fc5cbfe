#pragma once
// What the two format readers share: one open of a scene with its budgets, the file being
// read with the files that referenced it, and the loading of its references. A format
// reader reads one file; references it finds are loaded through FileRead.

#include "FileInput.h"
#include "FileReport.h"
#include "MayaFiles.h"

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
std::unique_ptr<FileInput> openInput(const FileFrame& frame, std::string& error);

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
    FileInput& input;
    Scene& scene;
    const FileFrame& frame;
    OpenState& state;
    FileReport& report;
    // Records the reference (top-level files only) and loads it, whatever its format.
    std::function<void(const FileReference&)> reference;
};

// Reads the file of frame into scene with the reader of its format.
ReadResult readFileInto(Scene& scene, const FileFrame& frame, OpenState& state);
ReadResult readAsciiFile(FileRead& read);
ReadResult readBinaryFile(FileRead& read);

// Records reference, found in the file of parent, and loads it unless it is saved unloaded,
// cannot be found or would break a budget (each a warning in report).
void loadReference(const FileReference& reference, Scene& scene, const FileFrame& parent, OpenState& state,
                   FileReport& report);

}  // namespace host::files
