#pragma once
// A scene read from its file and not yet opened: what its reader made of it and said. Opening
// it reports what was said and makes the scene current, whether it was read just now or ahead.

#include "SceneReader.h"

#include <exception>
#include <memory>
#include <string>

namespace host {

struct ParsedScene {
    std::shared_ptr<Scene> scene;
    Diagnostics diagnostics;
    bool read = false;
    // What the read threw (out of memory outside the reader), thrown again at the open.
    std::exception_ptr thrown;
};

// Reads path with the reader of its extension; reports nothing. Safe on any thread while no
// reader is registered or unregistered.
ParsedScene parseSceneFile(const std::string& path);

// The scene read ahead for path, when it is the next one of the scenes being read ahead;
// false when it is not, and the open reads it itself.
bool takeSceneReadAhead(const std::string& path, ParsedScene& parsed);

}  // namespace host
