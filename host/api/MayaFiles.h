#pragma once
// The readers of the host's two scene file formats: Maya ASCII (.ma) and Maya binary (.mb).
// They rebuild nodes (names, types, DAG parents, string and boolean attributes) and file
// references; nothing in a file is ever run. Referenced files are loaded whatever their
// format and join the scene under their namespace.

#include "SceneReader.h"

#include <string>
#include <vector>

namespace host {

// Read source into scene, which first gets the host's default nodes; false when it is no
// scene the host can open. ASCII messages are "PATH:LINE: what", binary ones
// "PATH: offset N: what" ("PATH: what" where no place applies).
bool readMayaAscii(const SceneSource& source, Scene& scene, Diagnostics& out);
bool readMayaBinary(const SceneSource& source, Scene& scene, Diagnostics& out);

// Registers both readers, for ".ma" and ".mb".
void registerBuiltinReaders();

// Whether path ends in ".ma" or ".mb", in any case: a scene file of either format.
bool namesASceneFile(const std::string& path);

// A directory mapping: a path that starts with from, at a boundary of its parts, is looked
// for with to in its place ("S:/show" to "/mnt/show").
struct DirectoryMapping {
    std::string from;
    std::string to;
};
// The mappings every path a scene names goes through before it is looked for, replacing
// those set before; the longest from that a path starts with wins.
void setDirectoryMappings(std::vector<DirectoryMapping> mappings);
// Adds one mapping to those set.
void addDirectoryMapping(DirectoryMapping mapping);

// The project folder relative texture and reference paths are tried against first, for
// every scene, instead of the one found from each scene's folder; empty to find it again.
void setProjectFolder(const std::string& folder);

}  // namespace host
