#pragma once
// The scene files a telvorin command line names: scene paths as they are, folders searched
// and patterns expanded.

#include "Options.h"

#include <string>
#include <vector>

namespace program {


// The scene paths of operands, in order: a folder gives its scene files at any depth, in
// byte order of their paths, skipping hidden folders and never following a link to a
// folder; a pattern that names no file is expanded. A path that is no scene file, a folder
// without one and a pattern that matches nothing are warned about and skipped; a path that
// exists nowhere and is no scene name is an error, and sets failed.
std::vector<std::string> sceneFilesOf(const std::vector<Options::Operand>& operands, bool& failed);

}  // namespace program
