#pragma once
// Where a referenced file is found on disk, the way the application looks for it.

#include <string>

namespace host::files {

// The path a reference is loaded from: as written ("$NAME" and "${NAME}" expanded from the
// environment), then relative to the referencing file's folder, then by its file name in
// that folder. Empty when none exists.
std::string locateReference(const std::string& written, const std::string& referencingFile);

}  // namespace host::files
