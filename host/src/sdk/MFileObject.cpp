/*
 * Finds where a file named in a scene really lies, and remembers the answer. The setters only
 * store text and clear located_; the first getter afterwards calls locate(), which expands
 * variables, searches and fills all the result fields together. Later getters read those fields
 * until a setter is called again. The project folder is cached apart from this, shared by all
 * objects.
 */
#include <maya/MFileObject.h>

#include "Diagnostic.h"
#include "FileSearch.h"
#include "HostAccess.h"
#include "HostScene.h"
#include "SceneReader.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The project folder of the scene file, found again only for another file or another run.
const std::string& projectFolderOf(const std::string& sceneFile) {
    // The cache holds one answer, keyed by scene file and run number. Asking in turn for two scene
    // files finds the folder again each time.
    static std::string foundFor;
    static std::string folder;
    static unsigned long long foundInRun = 0;
    if (foundInRun != host::runNumber() || foundFor != sceneFile) {
        folder = sceneFile.empty() ? "" : host::files::projectFolderOf(sceneFile);
        foundFor = sceneFile;
        foundInRun = host::runNumber();
    }
    return folder;
}

// A place as the plug-in is told it: absolute and normal. A drive-letter or UNC path is
// absolute wherever it was written, even where this system has no such root.
void makeAbsolute(std::string& path) {
    // Where the system has no drive letters, "C:/tex/a.png" has no root directory and is kept as
    // written; made absolute, it would be taken for a relative path.
    if (host::files::isAbsolutePath(path) && !fs::u8path(path).has_root_directory()) return;
    const fs::path absolute = host::files::absoluteInRun(fs::u8path(path));
    // When no absolute form is found, the path stays as it was.
    if (!absolute.empty()) path = absolute.lexically_normal().u8string();
}

host::files::LocatedFile locatePath(const std::string& raw, const std::string& givenSceneFile) {
    std::string expanded;
    std::vector<std::string> unset;
    // An empty name is not expanded, and an expansion that fails, such as by passing the size
    // limit, counts as not fitting.
    const bool fits = !raw.empty() && host::files::expandVariables(raw, host::SceneFileLimits{}.maxReferencePathBytes, expanded, &unset);
    // Warnings for unset variables come before the check of fits, so they are given even when the
    // expansion fails. firstInRun keeps each name to one warning per run.
    for (const std::string& name : unset) {
        if (host::firstInRun("variable " + name)) {
            host::Diagnostic notSet;
            notSet.severity = host::Severity::Warning;
            notSet.kind = host::ReadProblem::VariableNotSet;
            notSet.details = {name};
            host::reportDiagnostic(notSet);
        }
    }
    // The default result goes back before any search is made.
    if (!fits) return {};
    // A scene file given by the caller takes the place of the current scene's file, for the search
    // and for the project folder alike.
    const std::string sceneFile = givenSceneFile.empty() ? host::currentScene()->file() : givenSceneFile;
    host::files::LocatedFile located = host::files::locateFile(expanded, sceneFile, projectFolderOf(sceneFile), host::files::NameTokens::Matched);
    makeAbsolute(located.path);
    for (std::string& place : located.searched) makeAbsolute(place);
    return located;
}

}  // namespace

MStatus MFileObject::setRawFullName(const MString& fullName) {
    raw_ = fullName;
    located_ = false;
    return MStatus::kSuccess;
}

MString MFileObject::rawFullName() const { return raw_; }

MStatus MFileObject::setSceneFile(const MString& sceneFile) {
    sceneFile_ = sceneFile;
    located_ = false;
    return MStatus::kSuccess;
}

void MFileObject::locate() const {
    if (located_) return;
    const host::files::LocatedFile found = locatePath(raw_.asChar(), sceneFile_.asChar());
    resolved_ = MString(found.path.c_str());
    exists_ = found.exists;
    checkable_ = found.checkable;
    // The way of finding is only named for a file that exists; otherwise the text is empty.
    foundBy_ = MString(found.exists ? host::files::foundByName(found.foundBy) : "");
    HostAccess::assign(searched_, found.searched);
    // Set after a failed search too, so a missing file is not searched for again at every getter.
    located_ = true;
}

MString MFileObject::resolvedFullName() const {
    locate();
    return resolved_;
}

bool MFileObject::exists() const {
    locate();
    return exists_;
}

bool MFileObject::canBeChecked() const {
    locate();
    return checkable_;
}

MString MFileObject::foundBy() const {
    locate();
    return foundBy_;
}

MStringArray MFileObject::searchedPaths() const {
    locate();
    return searched_;
}
