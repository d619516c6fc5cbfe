#pragma once
// Directory mappings kept in a file: one FROM=TO a line, blank lines and lines starting with
// "#" skipped.

#include <string>
#include <utility>
#include <vector>

namespace program {

// Appends the mappings of the file at path to mappings; false, with the file (and line)
// named in an error shown, when it cannot be read or a line is no mapping.
bool readMappingFile(const std::string& path, std::vector<std::pair<std::string, std::string>>& mappings);

}  // namespace program
