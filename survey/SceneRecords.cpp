/*
 * Defines the list that owns the scene records, and how a record takes in its entries.
 */
#include "Survey.h"

#include <utility>

namespace telvorin {

std::vector<std::unique_ptr<SceneRecord>> sceneList;
std::string outputDirectory;

void SceneRecord::insertNode(NodeNotes node) { nodes.insert(std::move(node)); }

void SceneRecord::insertTexture(const std::string& name, const std::string& fileName) {
    textures.emplace(name, fileName);
}

void SceneRecord::insertReference(const std::string& path) { references.insert(path); }

void clearSceneList() {
    for (auto& record : sceneList) record.reset();
    // Swapping with an empty temporary gives back the vector's storage too, which clear() would
    // keep.
    std::vector<std::unique_ptr<SceneRecord>>().swap(sceneList);
}

}  // namespace telvorin
