#pragma once
// A small studio library on disk, one project, for the site's overview pages: three kinds of folder, two
// scenes of one file name, a rig referencing a model and a shot referencing the rig (nested)
// and another model unloaded, a scene that cannot be opened, textures found, missing and
// found only in the project's source images, two authors (one node with both), and a "requires" that
// names a scene of the run.

#include <string>
#include <vector>

namespace testing_support {

// Writes the library under lib/ of the current folder.
void writeSmallLibrary();
// The operands that document it.
const std::vector<std::string> kSmallLibrary{"lib"};

}  // namespace testing_support
