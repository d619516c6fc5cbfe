#pragma once
// One open of a scene with its budgets, and one file of it being read: where it is, its
// format, and the files that referenced it.

#include "FileInput.h"
#include "ReaderRegistry.h"

#include <cstdint>
#include <map>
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
    // Bytes of node names and string values the scene keeps, across every file.
    std::uint64_t keptBytes = 0;
    // The opened file's record of its whole reference tree: each reference node name (with
    // the namespaces of the references above it) and whether it is unloaded. It decides for
    // references at every depth, over what the referenced files say of their own.
    std::map<std::string, bool> recordedReferences = {};
    // Off when reading from memory: references are then recorded, never loaded.
    bool loadReferences = true;
    // The opened file's project folder, against which relative references are tried first.
    std::string projectFolder = {};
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

}  // namespace host::files
