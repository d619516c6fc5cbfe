#include <maya/MFileObject.h>

#include "FileSearch.h"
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

host::files::LocatedFile locatePath(const std::string& raw) {
    std::string expanded;
    if (raw.empty() || !host::files::expandVariables(raw, host::SceneFileLimits{}.maxReferencePathBytes, expanded)) {
        return {};
    }
    const std::shared_ptr<const host::Scene> scene = host::currentScene();
    host::files::LocatedFile located = host::files::locateFile(expanded, scene->file(), projectFolderOf(scene));
    // A drive-letter or UNC path is absolute wherever it was written, even where this system
    // has no such root.
    if (host::files::isAbsolutePath(located.path) && !fs::u8path(located.path).has_root_directory()) return located;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::u8path(located.path), error);
    if (!error) located.path = absolute.lexically_normal().u8string();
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
