#pragma once
// Where a file a scene names is found on disk, the way the application looks for it: one
// rule for referenced files and for every path a plug-in asks about.

#include <string>

namespace host::files {

// written with "$NAME" and "${NAME}" expanded from the environment (unset variables stay as
// written); false, with expanded cut, when it would be longer than maxBytes.
bool expandVariables(const std::string& written, std::size_t maxBytes, std::string& expanded);

// The project folder of a scene file: the nearest folder at or above its own that holds a
// "workspace.mel", made absolute; empty when there is none.
std::string projectFolderOf(const std::string& sceneFile);

struct LocatedFile {
    // The first place that exists; the first place looked at when none does.
    std::string path;
    bool exists = false;
};

// Where an expanded path named in referencingFile is found: an absolute path as it is; a
// relative one against the project folder (projectFolder, as projectFolderOf gives it), then
// against referencingFile's folder, then by its file name in that folder.
LocatedFile locateFile(const std::string& expanded, const std::string& referencingFile,
                       const std::string& projectFolder);

}  // namespace host::files
