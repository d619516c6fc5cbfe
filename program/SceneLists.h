#pragma once
// Scene paths kept in a list file, as --files-from names it: one path a line (blank lines
// skipped, a line's final carriage return dropped), or NUL-separated as find -print0 writes
// them; "-" is standard input.

#include "Options.h"

#include <string>
#include <vector>

namespace program {

// Appends each path of the list at path to operands, taken as -f takes it; false, with the
// file named in an error shown, when it cannot be read.
bool readSceneList(const std::string& path, bool nulSeparated, std::vector<Options::Operand>& operands);

}  // namespace program
