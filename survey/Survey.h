#pragma once
// What a run learns about its scenes, kept until the pages are written.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace telvorin {

// One node that carries a "notes" attribute, its notes split into sections.
struct NodeNotes {
    std::string name;
    std::string typeName;
    std::string author;
    std::string date;
    std::string todo;
    std::string brief;
    std::string notes;
    std::string requirements;
};

struct ByNodeName {
    bool operator()(const NodeNotes& left, const NodeNotes& right) const {
        return left.name < right.name;
    }
};

// One scene file of a run. Keys of the ordered containers compare as unsigned bytes, and
// the first entry inserted under a key stays.
struct SceneRecord {
    std::set<NodeNotes, ByNodeName> nodes;
    std::string scenePath;
    std::string pagePath;
    std::map<std::string, std::string> textures;
    std::set<std::string> references;
    std::uint32_t meshCount = 0;
    std::uint32_t surfaceCount = 0;
    std::uint32_t materialCount = 0;
    std::uint32_t lightCount = 0;

    void insertNode(const NodeNotes& node);
    void insertTexture(const std::string& name, const std::string& fileName);
    void insertReference(const std::string& path);
};

// The records of the current run, in command-line order; empty between runs.
extern std::vector<std::unique_ptr<SceneRecord>> sceneList;
// Where pages go: empty (the current directory) or ending in "/". Kept between runs.
extern std::string outputDirectory;

// Destroys every record front to back and leaves sceneList empty.
void clearSceneList();

}  // namespace telvorin
