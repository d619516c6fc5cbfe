#include "Survey.h"

namespace telvorin {

std::vector<std::unique_ptr<SceneRecord>> sceneList;
std::string outputDirectory;

void SceneRecord::insertNode(const NodeNotes& node) { nodes.insert(node); }

void SceneRecord::insertTexture(const std::string& name, const std::string& fileName) {
    textures.emplace(name, fileName);
}

void SceneRecord::insertReference(const std::string& path) { references.insert(path); }

void clearSceneList() {
    for (auto& record : sceneList) record.reset();
    std::vector<std::unique_ptr<SceneRecord>>().swap(sceneList);
}

}  // namespace telvorin
