#pragma once
// Where a file a scene names is found on disk, the way the application looks for it, on any
// machine and system the scene was written on: one rule for referenced files and for every
// path a plug-in asks about.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace host::files {

// written with "$NAME" and "${NAME}" expanded from the environment (unset variables stay as
// written, and their names are added to unset when it is given); false, with expanded cut,
// when it would be longer than maxBytes.
bool expandVariables(const std::string& written, std::size_t maxBytes, std::string& expanded,
                     std::vector<std::string>* unset = nullptr);

// path made absolute against the current folder, which the system is asked for once a run,
// on any thread: a check resolves thousands of paths.
std::filesystem::path absoluteInRun(const std::filesystem::path& path);

// The project folder of a scene file: the nearest folder at or above its own that holds a
// "workspace.mel", made absolute; empty when there is none.
std::string projectFolderOf(const std::string& sceneFile);

// Whether path is absolute on any system: it starts with "/" or "\\" (a UNC path among
// them), or with a drive letter, ":" and "/" or "\\".
bool isAbsolutePath(const std::string& path);

// How a file was found: the step of the rule that found it.
enum class FoundBy { Written, Mapped, Project, SceneFolder, ReRooted, FileName, SourceImages };

// "written", "mapped", "project", "scene-folder", "re-rooted", "file-name", "source-images".
const char* foundByName(FoundBy foundBy);

// At most this many re-rooted places are tried for one path.
constexpr std::size_t kMostReRootedPlaces = 32;

struct LocatedFile {
    // One place the rule looks at.
    struct Step {
        std::string path;
        FoundBy foundBy;
    };
    // The place the file was found; the first place looked at when it was found nowhere.
    std::string path;
    bool exists = false;
    FoundBy foundBy = FoundBy::Written;  // when it exists
    // Every place looked at, in order, when it was found nowhere; empty otherwise.
    std::vector<std::string> searched;
    // False when whether it exists cannot be told: path is then the first place of the rule.
    bool checkable = true;
};

// written with the longest directory mapping it starts with applied, at a boundary of its
// parts ("/" and "\\" alike, a drive letter's case ignored); false, with written kept, when no
// mapping applies.
bool mapPath(std::string& written);

// The places where a path written in referencingFile is looked for, in order, each once:
// the path a directory mapping makes of it, then as the steps below; an absolute path as
// written, a relative one under the project folder (projectFolder, as
// projectFolderOf gives it), then under referencingFile's folder; then its trailing parts,
// longest first, under the project folder, then under referencingFile's folder (re-rooted,
// at most kMostReRootedPlaces places); then its file name in referencingFile's folder and,
// for a file that is no scene file, in the project's source images folder (the
// "sourceImages" rule of its workspace.mel, "sourceimages" by default).
std::vector<LocatedFile::Step> searchSteps(const std::string& written, const std::string& referencingFile,
                                           const std::string& projectFolder);

// Whether a file name's tile and frame tokens stand for the files they match, or for a file of
// that very name (a referenced scene is opened by the name written).
enum class NameTokens { Literal, Matched };

// Where an expanded path written in referencingFile is found: the first place of searchSteps
// that exists. With tokens matched, a place with a tokenised file name exists when its folder
// holds a file the name matches (each folder is listed once a run); a path with a token in a
// folder's name, or a "<...>" token that is none of the host's, cannot be checked.
LocatedFile locateFile(const std::string& expanded, const std::string& referencingFile,
                       const std::string& projectFolder, NameTokens tokens);

}  // namespace host::files
