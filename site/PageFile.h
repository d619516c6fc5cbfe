#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace telvorin {

// Creates or empties the file at path in text mode, lets writePieces fill it and closes it.
// Shows "ERROR writing PATH\n" and returns false when the file could not be opened or the
// stream failed.
bool writePageFile(const std::string& path, const std::function<void(std::ostream&)>& writePieces);

// Shows message, which carries its own line end, to the user as an error.
void showPageError(const std::string& message);

}  // namespace telvorin
