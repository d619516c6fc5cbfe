#pragma once
// What the two format readers share: the file being read, open, with its report, and the
// loading of its references. A format reader reads one file; references it finds are loaded
// through FileRead.

#include "FileFrame.h"
#include "FileInput.h"
#include "FileReport.h"
#include "FileText.h"
#include "MayaFiles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host::files {

// A reference as a file states it.
struct FileReference {
    std::string path;
    // What the referenced file's node names get in front: the namespaces with their ':'.
    std::string prefix;
    // The namespace (or old renaming prefix) the file gives the reference, as written; it
    // obeys the node name rule.
    std::string ns;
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
    FileText& text;
    // Records the reference (top-level files only) and loads it, whatever its format; its
    // path is made UTF-8 first.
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
