#pragma once
// Which scenes a run documents, from the paths it is given: the one rule the telvorin program
// (which reads those scenes ahead) and the command (which opens them) both apply, so that
// they agree on every scene and its order.

#include <cstddef>
#include <string>
#include <vector>

namespace telvorin {

// The path made absolute against currentFolder (the current directory's absolute path) and
// lexically normal, with "/" between its parts: what tells whether two paths name one scene
// file, and what scenes that share a file name are told apart by.
std::string normalScenePath(const std::string& path, const std::string& currentFolder);
// The current directory's absolute path; empty when it cannot be told.
std::string currentFolder();

struct RunScenes {
    // The paths that are scene file names, each scene file once, where it was first given.
    std::vector<std::string> paths;
    // The later paths that name a scene file already given, in the order given.
    std::vector<std::string> givenAgain;
};
RunScenes runScenesOf(std::vector<std::string> paths);

// The part of a run's scenes one shard documents: the shard-th (from 1) of shards contiguous
// blocks of count scenes, whose sizes differ by one at most (the first ones are the larger),
// so that each shard keeps its folders together on the file server.
struct ShardBlock {
    std::size_t begin = 0;
    std::size_t end = 0;
};
ShardBlock shardBlock(std::size_t count, std::size_t shard, std::size_t shards);

}  // namespace telvorin
