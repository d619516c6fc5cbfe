/*
 * Fills a scene's record as its parts are found, and tells scene files by their ending.
 */
#include "Records.h"

#include <utility>

namespace telvorin {

void SceneRecord::insertNode(NodeNotes node) {
    // The name is read from the kept node, since the one passed in was given to the insert by
    // move.
    auto [kept, inserted] = nodes.insert(std::move(node));
    if (!inserted) nodesNamedTwice.push_back(kept->name);
}

void SceneRecord::insertTexture(const std::string& name, const std::string& fileName) {
    textures.emplace(name, fileName);
}

void SceneRecord::insertReference(const std::string& path) { references.insert(path); }

bool isFileNode(const DependencyFile& file) { return file.type == "file"; }

// Case counts: "a.mb" passes and "a.MB" does not.
bool isSceneFileName(const std::string& path) {
    const std::size_t n = path.size();
    return n >= 3 && path[n - 3] == '.' && path[n - 2] == 'm' && (path[n - 1] == 'a' || path[n - 1] == 'b');
}

}  // namespace telvorin
