#include "Records.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <unordered_map>

namespace telvorin {

#ifndef _WIN32
namespace {

// Whether the path is already lexically normal, with "/" between its parts, as nearly every
// path a run meets is: no empty, "." or ".." part, no trailing "/", and nothing a platform
// reads otherwise ('\\', a drive's ':'). A run normalises every scene and reference path it
// looks at, most of them many times, and the library's normalisation takes a path apart.
bool isPlainPath(const std::string& path) {
    if (path.empty() || path.back() == '/' || path.find_first_of("\\:") != std::string::npos) return false;
    for (std::size_t start = path.front() == '/' ? 1 : 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::size_t length = end - start;
        if (length == 0 || (path[start] == '.' && (length == 1 || (length == 2 && path[start + 1] == '.')))) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace
#endif

std::string normalScenePath(const std::string& path, const std::string& currentFolder) {
#ifndef _WIN32
    // (Windows paths begin with a drive: there the library decides every one.)
    if (isPlainPath(path)) {
        if (path.front() == '/' || currentFolder.empty()) return path;
        if (currentFolder == "/") return "/" + path;
        if (currentFolder.front() == '/' && isPlainPath(currentFolder)) return currentFolder + "/" + path;
    }
#endif
    namespace fs = std::filesystem;
    const fs::path given = fs::u8path(path);
    const fs::path absolute = given.is_absolute() || currentFolder.empty() ? given : fs::u8path(currentFolder) / given;
    return absolute.lexically_normal().generic_u8string();
}

std::string currentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.u8string();
}

RunScenes runScenesOf(std::vector<std::string> paths) {
    RunScenes scenes;
    const std::string folder = currentFolder();
    // Each scene kept, by the hash of its normal path: hashes that clash are told apart by
    // the paths, so that only a word per scene is held beside its path.
    std::unordered_multimap<std::size_t, std::size_t> kept;
    for (std::string& path : paths) {
        if (!isSceneFileName(path)) continue;
        const std::string normal = normalScenePath(path, folder);
        const std::size_t hash = std::hash<std::string>()(normal);
        const auto [first, last] = kept.equal_range(hash);
        const bool again = std::any_of(first, last, [&](const auto& entry) { return normalScenePath(scenes.paths[entry.second], folder) == normal; });
        if (again) {
            scenes.givenAgain.push_back(std::move(path));
        } else {
            kept.emplace(hash, scenes.paths.size());
            scenes.paths.push_back(std::move(path));
        }
    }
    return scenes;
}
std::string runStatePath(const std::string& outputDirectory) {
    const bool ended = outputDirectory.empty() || outputDirectory.back() == '/' || outputDirectory.back() == '\\';
    return outputDirectory + (ended ? "" : "/") + ".telvorin/state.json";
}

ShardBlock shardBlock(std::size_t count, std::size_t shard, std::size_t shards) {
    const std::size_t size = count / shards;
    const std::size_t larger = count % shards;
    const std::size_t index = shard - 1;
    const std::size_t begin = index * size + (index < larger ? index : larger);
    return {begin, begin + size + (index < larger ? 1 : 0)};
}

}  // namespace telvorin
