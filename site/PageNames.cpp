#include "PageText.h"
#include "Records.h"
#include "Site.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <type_traits>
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

// The bytes of scenePath after its last "/" or "\\", without a copy.
std::string_view fileNameOf(const std::string& scenePath) {
    const std::size_t separator = scenePath.find_last_of("/\\");
    return std::string_view(scenePath).substr(separator == std::string::npos ? 0 : separator + 1);
}

// A scene's normal path, root left out, its parts ("/" and "\\" alike between them) joined
// with ".", and where each part starts: every trailing part is a view of it.
struct JoinedParts {
    explicit JoinedParts(const std::string& normalPath) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t separator = normalPath.find_first_of("/\\", start);
            const std::string_view part = std::string_view(normalPath).substr(start, separator == std::string::npos ? std::string::npos : separator - start);
            // A drive ("C:") is the root, as "/" is.
            if (!part.empty() && !(starts.empty() && part.back() == ':')) {
                if (!starts.empty()) joined += '.';
                starts.push_back(static_cast<std::uint32_t>(joined.size()));
                joined += part;
            }
            if (separator == std::string::npos) return;
            start = separator + 1;
        }
    }
    std::size_t parts() const { return starts.size(); }
    std::string_view trailing(std::size_t count) const { return std::string_view(joined).substr(starts[starts.size() - count]); }

    std::string joined;
    std::vector<std::uint32_t> starts;
};

// The page file names of scenes that share one file name: each the shortest trailing part no
// other of them has, or its whole path when every part of it is another's too.
void nameSharedFileName(const std::vector<std::string>& scenePaths, const std::vector<std::size_t>& sharing,
                        std::unordered_map<std::size_t, std::string>& names) {
    const std::string folder = currentFolder();
    std::vector<JoinedParts> paths;
    paths.reserve(sharing.size());
    std::size_t deepest = 0;
    for (const std::size_t scene : sharing) {
        paths.emplace_back(normalScenePath(scenePaths[scene], folder));
        deepest = std::max(deepest, paths.back().parts());
    }
    std::vector<bool> named(sharing.size(), false);
    std::size_t left = sharing.size();
    for (std::size_t count = 1; count <= deepest && left > 0; ++count) {
        std::unordered_map<std::string_view, std::size_t> holders;
        for (const JoinedParts& path : paths) {
            if (path.parts() >= count) ++holders[path.trailing(count)];
        }
        for (std::size_t i = 0; i < sharing.size(); ++i) {
            if (named[i] || paths[i].parts() < count) continue;
            const std::string_view part = paths[i].trailing(count);
            if (holders[part] > 1 && count < paths[i].parts()) continue;
            names[sharing[i]] = std::string(part) + ".html";
            named[i] = true;
            --left;
        }
    }
}

}  // namespace

ScenePageNames::ScenePageNames(const std::vector<std::string>& scenePaths) : paths_(scenePaths) {
    // Scenes by file name, so that those that share one stand together. Each name is found
    // once: the sort compares a library's names some twenty times each.
    std::vector<std::string_view> fileNames(scenePaths.size());
    std::vector<std::size_t> byFileName(scenePaths.size());
    for (std::size_t scene = 0; scene < byFileName.size(); ++scene) {
        fileNames[scene] = fileNameOf(scenePaths[scene]);
        byFileName[scene] = scene;
    }
    const auto fileNameLess = [&](std::size_t left, std::size_t right) {
        return fileNames[left] < fileNames[right] || (fileNames[left] == fileNames[right] && left < right);
    };
    std::sort(byFileName.begin(), byFileName.end(), fileNameLess);
    for (std::size_t start = 0; start < byFileName.size();) {
        std::size_t end = start + 1;
        while (end < byFileName.size() && fileNames[byFileName[end]] == fileNames[byFileName[start]]) ++end;
        if (end - start > 1) nameSharedFileName(scenePaths, std::vector<std::size_t>(byFileName.begin() + start, byFileName.begin() + end), sharedNames_);
        start = end;
    }
    // A name made from folders may still be another scene's: its own file name, or the name
    // made for another. Each such page goes to the first scene of the list that has it.
    std::unordered_map<std::string, std::vector<std::size_t>> holders;
    const auto claim = [&](const std::string& page, std::size_t scene) { holders[page].push_back(scene); };
    for (const auto& [scene, page] : sharedNames_) {
        const std::string_view fileName = std::string_view(page).substr(0, page.size() - 5);
        const auto plain = std::equal_range(byFileName.begin(), byFileName.end(), fileName, [&](const auto& left, const auto& right) {
            if constexpr (std::is_same_v<std::decay_t<decltype(left)>, std::size_t>) {
                return fileNames[left] < right;
            } else {
                return left < fileNames[right];
            }
        });
        if (plain.second - plain.first == 1) claim(page, *plain.first);
        claim(page, scene);
    }
    for (const auto& [page, scenes] : holders) {
        const std::size_t firstScene = *std::min_element(scenes.begin(), scenes.end());
        for (const std::size_t scene : scenes) {
            if (scene != firstScene) earlier_[scene] = firstScene;
        }
    }
}

std::string ScenePageNames::fileOf(std::size_t scene) const {
    const auto shared = sharedNames_.find(scene);
    return shared != sharedNames_.end() ? shared->second : std::string(fileNameOf(paths_[scene])) + ".html";
}

std::optional<std::size_t> ScenePageNames::earlierWithPage(std::size_t scene) const {
    const auto earlier = earlier_.find(scene);
    if (earlier == earlier_.end()) return std::nullopt;
    return earlier->second;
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
