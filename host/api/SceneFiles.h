#pragma once
// The readers of the host's two scene file formats: Maya ASCII (.ma) and Maya binary (.mb).
// They rebuild nodes (names, types, DAG parents, string and boolean attributes) and file
// references; nothing in a file is ever run. Referenced files are loaded whatever their
// format and join the scene under their namespace.

#include "HostScene.h"
#include "SceneReaders.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// What a hostile file cannot make a reader exceed.
struct SceneFileLimits {
    std::size_t maxStringBytes = std::size_t(16) << 20;  // any string or word; fails the open
    std::size_t maxNodes = 10'000'000;                   // whole scene; fails the open
    unsigned maxReferenceDepth = 32;                     // deeper references are not loaded
    unsigned maxReferenceFiles = 1000;                   // per open; later ones are not loaded
    unsigned maxWarningsPerFile = 100;                   // the rest are counted, not shown
    unsigned maxGroupDepth = 64;                         // binary files: nesting; fails the open
    std::uint64_t maxChunks = 10'000'000;                // binary files: per file; fails the open
};

// Read the file at path into scene, which first gets the host's default nodes; false when
// the file is no scene the host can open. ASCII messages are "PATH:LINE: what", binary
// ones "PATH: offset N: what" ("PATH: what" where no place applies).
bool readMayaAscii(const std::string& path, Scene& scene, Diagnostics& out,
                   const SceneFileLimits& limits = {});
bool readMayaBinary(const std::string& path, Scene& scene, Diagnostics& out,
                    const SceneFileLimits& limits = {});

// Parse a file's bytes from memory, named name in messages; its references are recorded
// but never loaded, and nothing outside bytes is read.
bool parseMayaAscii(const std::string& name, const std::string& bytes, Scene& scene, Diagnostics& out,
                    const SceneFileLimits& limits = {});
bool parseMayaBinary(const std::string& name, const std::string& bytes, Scene& scene, Diagnostics& out,
                     const SceneFileLimits& limits = {});

// What both readers are.
using SceneFileReader = bool (*)(const std::string& path, Scene& scene, Diagnostics& out,
                                 const SceneFileLimits& limits);

}  // namespace host
