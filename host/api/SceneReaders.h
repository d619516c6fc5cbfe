#pragma once
// The reader registry: one reader per file extension, found by the lower-cased extension of
// the path being opened. Readers never print; they hand their messages back.

#include <maya/MStatus.h>

#include "HostMessages.h"
#include "HostScene.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

struct Diagnostic {
    Severity severity;
    std::string text;
};
using Diagnostics = std::vector<Diagnostic>;

// Fills scene from the file at path; returns false when the file cannot be used, with at
// least one error in diagnostics.
using SceneReader = std::function<bool(const std::string& path, Scene& scene, Diagnostics& out)>;

// extension includes its dot (".ma"); fails when one is registered for it already.
MStatus registerReader(const std::string& extension, SceneReader reader);
void unregisterReader(const std::string& extension);

// Reads path into a fresh scene and makes that the current scene. Every diagnostic is
// reported; on failure the current scene stays as it was.
MStatus openScene(const std::string& path);

// The readers for the scene file formats the host knows.
void registerBuiltinReaders();

}  // namespace host
