#pragma once
// Writing a page so that it is replaced whole or not at all: into a new temporary file in
// the page's folder, which is then renamed over the page. A rename replaces the directory
// entry itself, so a link standing at the page's path is replaced, never followed, and a
// run killed at any moment leaves every page as it was or complete.

#include <functional>
#include <ostream>
#include <string>

namespace telvorin {

// Creates the page's temporary file, lets writePieces fill the page, then writes, closes and
// renames it over path. Shows "ERROR writing PATH: REASON\n" and returns false when a step
// fails; writePieces is not called when the temporary file cannot be made, and what stood
// at path before stays as it was.
bool writePageFile(const std::string& path, const std::function<void(std::ostream&)>& writePieces);

// Shows message, which carries its own line end, to the user as an error.
void showPageError(const std::string& message);

}  // namespace telvorin
