#pragma once
// The Maya ASCII (.ma) reader. It rebuilds nodes (names, types, DAG parents, string and
// boolean attributes) and file references from the statements of the file; nothing in the
// file is ever run. Loaded references join the scene under their namespace.

#include "HostScene.h"
#include "SceneReaders.h"

#include <cstddef>
#include <string>

namespace host {

// What a hostile file cannot make the reader exceed.
struct MayaAsciiLimits {
    std::size_t maxStringBytes = std::size_t(16) << 20;  // any string or word; fails the open
    std::size_t maxNodes = 10'000'000;                   // whole scene; fails the open
    unsigned maxReferenceDepth = 32;                     // deeper references are not loaded
    unsigned maxReferenceFiles = 1000;                   // per open; later ones are not loaded
    unsigned maxWarningsPerFile = 100;                   // the rest are counted, not shown
};

// Reads the file at path into scene, which first gets the host's default nodes. Messages
// are "PATH:LINE: what" (or "PATH: what" where no line applies); false when the file is
// no scene the host can open.
bool readMayaAscii(const std::string& path, Scene& scene, Diagnostics& out,
                   const MayaAsciiLimits& limits = {});

}  // namespace host
