#include "Records.h"

#include <utility>

namespace telvorin {

void SceneRecord::insertNode(NodeNotes node) {
    auto [kept, inserted] = nodes.insert(std::move(node));
    if (!inserted) nodesNamedTwice.push_back(kept->name);
}

void SceneRecord::insertTexture(const std::string& name, const std::string& fileName) {
    textures.emplace(name, fileName);
}

void SceneRecord::insertReference(const std::string& path) { references.insert(path); }

bool isFileNode(const DependencyFile& file) { return file.type == "file"; }

bool isSceneFileName(const std::string& path) {
    const std::size_t n = path.size();
    return n >= 3 && path[n - 3] == '.' && path[n - 2] == 'm' && (path[n - 1] == 'a' || path[n - 1] == 'b');
}

std::size_t keepWhatTheSiteNeeds(SceneRecord& record) {
    std::set<NodeNotes, ByNodeName> withToDo;
    std::size_t bytes = 0;
    for (const NodeNotes& node : record.nodes) {
        if (node.todo.empty()) continue;
        NodeNotes kept;
        kept.name = node.name;
        kept.todo = node.todo;
        bytes += kept.name.size() + kept.todo.size();
        withToDo.insert(std::move(kept));
    }
    record.nodes = std::move(withToDo);
    // Swapped with empty ones, which give their storage back.
    decltype(record.textures)().swap(record.textures);
    decltype(record.files)().swap(record.files);
    decltype(record.references)().swap(record.references);
    decltype(record.referenceEdits)().swap(record.referenceEdits);
    decltype(record.nodesNamedTwice)().swap(record.nodesNamedTwice);
    decltype(record.fileLookups)().swap(record.fileLookups);
    return bytes;
}

void dropToDos(SceneRecord& record) { decltype(record.nodes)().swap(record.nodes); }

void clearSceneList(SceneList& list) {
    // Front to back, as the records were made; then the swap with an empty vector gives
    // back the storage, which clear() would keep for the next run.
    for (auto& record : list) record.reset();
    SceneList().swap(list);
}

}  // namespace telvorin
