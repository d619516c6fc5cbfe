#include "PageText.h"
#include "RunScenes.h"
#include "Site.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace telvorin {

std::string sceneFileName(const std::string& scenePath) {
    const std::size_t separator = scenePath.find_last_of("/\\");
    return separator == std::string::npos ? scenePath : scenePath.substr(separator + 1);
}

std::string scenePageFileName(const std::string& scenePath) {
    return sceneFileName(scenePath) + ".html";
}

namespace {

// The parts of a scene's normal path, root left out, "/" and "\\" alike between them.
std::vector<std::string> pathParts(const std::string& scenePath) {
    const std::string path = normalScenePath(scenePath);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t separator = path.find_first_of("/\\", start);
        const std::string part = path.substr(start, separator == std::string::npos ? std::string::npos : separator - start);
        // A drive ("C:") is the root, as "/" is.
        if (!part.empty() && !(parts.empty() && part.back() == ':')) parts.push_back(part);
        if (separator == std::string::npos) return parts;
        start = separator + 1;
    }
}

std::string trailingPart(const std::vector<std::string>& parts, std::size_t count) {
    std::string joined;
    for (std::size_t i = parts.size() - count; i < parts.size(); ++i) joined += (joined.empty() ? "" : ".") + parts[i];
    return joined;
}

// The page file names of scenes that share one file name: each the shortest trailing part no
// other of them has, or its whole path when every part of it is another's too.
void nameSharedFileName(const std::vector<std::string>& scenePaths, const std::vector<std::size_t>& sharing,
                        std::vector<std::string>& files) {
    std::vector<std::vector<std::string>> parts;
    std::size_t deepest = 0;
    for (const std::size_t scene : sharing) {
        parts.push_back(pathParts(scenePaths[scene]));
        deepest = std::max(deepest, parts.back().size());
    }
    std::vector<bool> named(sharing.size(), false);
    for (std::size_t count = 1; count <= deepest; ++count) {
        std::unordered_map<std::string, std::size_t> holders;
        for (const auto& path : parts) {
            if (path.size() >= count) ++holders[trailingPart(path, count)];
        }
        for (std::size_t i = 0; i < sharing.size(); ++i) {
            if (named[i] || parts[i].size() < count) continue;
            const std::string part = trailingPart(parts[i], count);
            if (holders[part] > 1 && count < parts[i].size()) continue;
            files[sharing[i]] = part + ".html";
            named[i] = true;
        }
    }
}

}  // namespace

ScenePageNames::ScenePageNames(const std::vector<std::string>& scenePaths) : files_(scenePaths.size()) {
    std::unordered_map<std::string, std::vector<std::size_t>> byFileName;
    for (std::size_t scene = 0; scene < scenePaths.size(); ++scene) byFileName[sceneFileName(scenePaths[scene])].push_back(scene);
    for (const auto& [fileName, scenes] : byFileName) {
        if (scenes.size() == 1) {
            files_[scenes.front()] = fileName + ".html";
        } else {
            nameSharedFileName(scenePaths, scenes, files_);
        }
    }
    firstWithPage_.resize(files_.size());
    std::unordered_map<std::string, std::size_t> first;
    for (std::size_t scene = 0; scene < files_.size(); ++scene) firstWithPage_[scene] = first.try_emplace(files_[scene], scene).first->second;
}

std::optional<std::size_t> ScenePageNames::earlierWithPage(std::size_t scene) const {
    if (firstWithPage_[scene] == scene) return std::nullopt;
    return firstWithPage_[scene];
}

std::string sceneFileLink(const std::string& scenePath, const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path scene = fs::absolute(fs::u8path(scenePath), error).lexically_normal();
    fs::path folder = fs::absolute(fs::u8path(directory.empty() ? "." : directory), error).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    const fs::path relative = scene.lexically_relative(folder);
    if (!relative.empty()) return encodeLink(relative.generic_u8string());
    // No relative path leads there (another drive, a share): an absolute file URL.
    const std::string absolute = scene.generic_u8string();
    if (absolute.compare(0, 2, "//") == 0) return "file:" + encodeLink(absolute);
    const bool drive = absolute.size() >= 2 && absolute[1] == ':';
    return "file:///" + (drive ? absolute.substr(0, 2) + encodeLink(absolute.substr(2)) : encodeLink(absolute));
}

namespace {
// What node page file names put in place of the characters file systems refuse or scripts
// split on.
constexpr char kReplaced[] = ":|";
constexpr char kReplacements[] = "-.";
}  // namespace

std::string nodePageFileName(const std::string& scenePageFile, const std::string& nodeName) {
    std::string portable = nodeName;
    for (std::size_t i = 0; kReplaced[i]; ++i) std::replace(portable.begin(), portable.end(), kReplaced[i], kReplacements[i]);
    return scenePageFile + "_" + portable + ".html";
}

bool nodePageFileNameMayBeShared(const std::string& nodeName) {
    return nodeName.find_first_of(std::string(kReplaced) + kReplacements) != std::string::npos;
}

}  // namespace telvorin
