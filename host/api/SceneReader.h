#pragma once
// What a scene reader is given and gives back, and nothing else: the file (or bytes) to read
// with the budgets it must hold, the scene it fills, and its diagnostics.

#include "Diagnostic.h"
#include "HostScene.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
    std::uint64_t maxKeptBytes = std::uint64_t(1) << 30; // names and string values, whole scene; fails the open
    std::size_t maxReferencePathBytes = 4096;            // once expanded; longer ones are not loaded
};

// What a reader reads: the file at path, or bytes in memory named path in messages (their
// references are then recorded but never loaded, and nothing outside bytes is read).
struct SceneSource {
    std::string path;
    const std::string* bytes = nullptr;
    SceneFileLimits limits;
};

// Fills scene from source; returns false when it cannot be used, with at least one error in
// diagnostics.
using SceneReader = std::function<bool(const SceneSource& source, Scene& scene, Diagnostics& out)>;

}  // namespace host
