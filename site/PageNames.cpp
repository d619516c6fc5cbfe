#include "PageText.h"
#include "Site.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace telvorin {

std::string sceneFileName(const std::string& scenePath) {
    const std::size_t separator = scenePath.find_last_of("/\\");
    return separator == std::string::npos ? scenePath : scenePath.substr(separator + 1);
}

std::string scenePageFileName(const std::string& scenePath) {
    return sceneFileName(scenePath) + ".html";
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
