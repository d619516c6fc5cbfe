#include "RunScenes.h"

#include "Records.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace telvorin {

std::string normalScenePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path given = fs::u8path(path);
    const fs::path absolute = fs::absolute(given, error);
    return (error ? given : absolute).lexically_normal().generic_u8string();
}

RunScenes runScenesOf(const std::vector<std::string>& paths) {
    RunScenes scenes;
    std::unordered_set<std::string> seen;
    for (const std::string& path : paths) {
        if (!isSceneFileName(path)) continue;
        if (seen.insert(normalScenePath(path)).second) {
            scenes.paths.push_back(path);
        } else {
            scenes.givenAgain.push_back(path);
        }
    }
    return scenes;
}

ShardBlock shardBlock(std::size_t count, std::size_t shard, std::size_t shards) {
    const std::size_t size = count / shards;
    const std::size_t larger = count % shards;
    const std::size_t index = shard - 1;
    const std::size_t begin = index * size + (index < larger ? index : larger);
    return {begin, begin + size + (index < larger ? 1 : 0)};
}

}  // namespace telvorin
