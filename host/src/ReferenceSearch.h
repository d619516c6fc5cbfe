#pragma once
// Where a referenced file is found on disk, the way the application looks for it.

#include <string>

namespace host::files {

// written with "$NAME" and "${NAME}" expanded from the environment (unset variables stay as
// written); false, with expanded cut, when it would be longer than maxBytes.
bool expandVariables(const std::string& written, std::size_t maxBytes, std::string& expanded);

// The path a reference is loaded from: the expanded path as it is, then relative to the
// referencing file's folder, then by its file name in that folder. Empty when none exists.
std::string locateReference(const std::string& expanded, const std::string& referencingFile);

}  // namespace host::files
