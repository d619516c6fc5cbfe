#include <maya/MFileObject.h>

#include "FileSearch.h"
#include "HostAccess.h"
#include "HostMessages.h"
#include "ReadProblems.h"
#include "HostScene.h"
#include "SceneReader.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The scene's project folder, found again only when another scene is current.
const std::string& projectFolderOf(const std::shared_ptr<const host::Scene>& scene) {
    static std::weak_ptr<const host::Scene> foundFor;
    static std::string folder;
    if (foundFor.lock() != scene) {
        folder = scene->file().empty() ? "" : host::files::projectFolderOf(scene->file());
        foundFor = scene;
    }
    return folder;
}

// A place as the plug-in is told it: absolute and normal. A drive-letter or UNC path is
// absolute wherever it was written, even where this system has no such root.
void makeAbsolute(std::string& path) {
    if (host::files::isAbsolutePath(path) && !fs::u8path(path).has_root_directory()) return;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::u8path(path), error);
    if (!error) path = absolute.lexically_normal().u8string();
}

host::files::LocatedFile locatePath(const std::string& raw) {
    std::string expanded;
    std::vector<std::string> unset;
    const bool fits = !raw.empty() && host::files::expandVariables(raw, host::SceneFileLimits{}.maxReferencePathBytes, expanded, &unset);
    for (const std::string& name : unset) {
        if (host::firstInRun("variable " + name)) {
            host::report(host::Severity::Warning, "", host::describeProblem(host::ReadProblem::VariableNotSet, {name}));
        }
    }
    if (!fits) return {};
    const std::shared_ptr<const host::Scene> scene = host::currentScene();
    host::files::LocatedFile located = host::files::locateFile(expanded, scene->file(), projectFolderOf(scene), host::files::NameTokens::Matched);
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

void MFileObject::locate() const {
    if (located_) return;
    const host::files::LocatedFile found = locatePath(raw_.asChar());
    resolved_ = MString(found.path.c_str());
    exists_ = found.exists;
    checkable_ = found.checkable;
    foundBy_ = MString(found.exists ? host::files::foundByName(found.foundBy) : "");
    HostAccess::assign(searched_, found.searched);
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
