#pragma once
// The host's in-memory scene: dependency nodes in creation order, their attributes, their
// DAG parents, and the scene's file references. Readers fill a scene; tests build one here.

#include "NameIndex.h"
#include "NodeTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

constexpr std::size_t kNoNode = NameIndex::kNone;

struct Attribute {
    std::string longName;
    std::string shortName;
    AttributeKind kind = AttributeKind::String;
    std::string text;
    bool flag = false;
    // 1 + the byte offset in the scene's own file of what last set text; 0 when a referenced
    // file set it, or no file did.
    std::uint64_t setAt = 0;

    bool isNamed(const std::string& name) const;
};

struct Node {
    std::string name;
    // The scene's entry for the node's type name and code (see Scene::typeName).
    std::uint32_t type = 0;
    int typeCode = 0;
    std::size_t parent = kNoNode;
    std::vector<Attribute> attributes;
    // The attributes by name, made by addAttribute once a node has more than a handful, so
    // that a node of many attributes is not searched through each time; none for the rest,
    // which most nodes are. Entry 2i is attribute i's long name, 2i + 1 its short name (its
    // long name again when it has none); the names stay in the attributes.
    std::unique_ptr<NameIndex> attributeIndex;

    const Attribute* findAttribute(const std::string& attributeName) const;
    Attribute* findAttribute(const std::string& attributeName);
    // Adds an attribute unless one with either name exists; returns the one the node has.
    Attribute& addAttribute(const std::string& longName, const std::string& shortName,
                            AttributeKind kind);
    // Removes the attribute with either name; false when the node has none.
    bool removeAttribute(const std::string& attributeName);
};

// The one rule for node names every reader applies: letters, digits, '_' and ':' only,
// and not empty. Scenes built through this API may hold any name.
bool isValidNodeName(const std::string& name);

class Scene {
public:
    // Creates a node with the type's code and the static attributes every node of the type
    // has; returns its index.
    std::size_t createNode(const std::string& name, const std::string& typeName);
    // Same, with a type code of the caller's choosing.
    std::size_t createNode(const std::string& name, const std::string& typeName, int typeCode);

    std::size_t nodeCount() const;
    const Node& node(std::size_t index) const;
    Node& node(std::size_t index);
    const std::string& typeName(std::size_t index) const;
    // Every node with that name, in creation order.
    std::vector<std::size_t> nodesNamed(const std::string& name) const;
    // The first node with that name, or kNoNode.
    std::size_t findNode(const std::string& name) const;
    // The last node with that name, or kNoNode; then, from a node, the one of its name made
    // before it, or kNoNode: newest first, without collecting them.
    std::size_t lastNamed(const std::string& name) const;
    std::size_t previousNamed(std::size_t index) const;

    // Files the names of the nodes whose names wait. A node's name is filed some nodes after
    // the node is made, once the memory of its slot has come, and every look-up by name files
    // what waits first: a scene is made on one thread, and is handed to another with nothing
    // waiting.
    void fileNames() const;

    // The nodes by name.
    const NameIndex& names() const {
        fileNames();
        return names_;
    }

    // Whether the node stands in the scene hierarchy: its type is one of it, or it has a parent.
    bool isDagNode(std::size_t index) const;
    // The partial paths worked out so far, by node (see partialPathName in NodePaths.h).
    std::unordered_map<std::size_t, std::string>& partialPaths() const { return partialPaths_; }

    // Adds the nodes every scene of the host has before a file adds its own. Defined with
    // their list, in DefaultNodes.cpp.
    void addDefaultNodes();

    void addReference(const std::string& path);
    // What became of the edits the scene's file holds for its reference of that index (see
    // references()): applied, failed (their nodes not loaded), not applied (unloaded).
    struct ReferenceEditCounts {
        std::size_t applied = 0;
        std::size_t failed = 0;
        std::size_t unloaded = 0;
    };
    const ReferenceEditCounts& referenceEdits(std::size_t index) const;
    void addReferenceEdits(std::size_t index, const ReferenceEditCounts& counts);
    // The file the scene was opened from; empty for a scene not read from a file.
    const std::string& file() const { return file_; }
    void setFile(std::string path) { file_ = std::move(path); }
    const std::vector<std::string>& references() const;
    std::string& reference(std::size_t index);
    // Every reference the open met, at every depth, in the order met: a reference's own
    // references follow it. Those of the scene's own file are references() too, by index.
    struct ReferenceUse {
        static constexpr std::size_t kNone = kNoNode;
        // The path as the holding file writes it; for one of the scene's own file, empty
        // (references()[top] is its path, converted as the file's text is).
        std::string path;
        std::size_t top = kNone;
        // The entry of the reference whose file holds it; kNone for the scene's own file.
        std::size_t parent = kNone;
        std::string ns;
        bool unloaded = false;
        // Where it was found; empty when it was not looked for or found nowhere.
        std::string found;
    };
    // The entry's index, for its found path and the references its file holds.
    std::size_t addReferenceUse(ReferenceUse use);
    ReferenceUse& referenceUse(std::size_t index) { return referenceUses_.at(index); }
    const std::vector<ReferenceUse>& referenceUses() const { return referenceUses_; }
    // The referenced files the open read, at every depth, and for each reference found
    // nowhere the first place it was looked for: where a change changes the scene.
    void addFileLookedAt(const std::string& path) { filesLookedAt_.push_back(path); }
    const std::vector<std::string>& filesLookedAt() const { return filesLookedAt_; }

    // About how many bytes the scene holds, for budgets of parsed scenes; linear in its size.
    std::size_t memoryBytes() const;

private:
    // A type name with a code, as nodes use it: kept once per scene, not once per node.
    struct NodeType {
        std::string name;
        int code = 0;
        bool dag = false;
        std::vector<Attribute> statics;
    };
    std::uint32_t typeEntry(const std::string& typeName, int typeCode);

    // A deque: growing never moves the nodes, nor holds twice their memory for a moment.
    std::deque<Node> nodes_;
    std::vector<NodeType> types_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> typesByName_;
    std::uint32_t lastType_ = 0;
    // How the index is told a node's name.
    auto nameOfNode() const {
        return [this](std::size_t at) -> const std::string& { return nodes_[at].name; };
    }
    mutable NameIndex names_;
    static constexpr std::size_t kNamesAhead = 16;
    // The hashes of the newest nodes, whose names wait to be filed: node nodes_.size() - n + i
    // has waiting_[i], n nodes waiting.
    mutable std::array<std::uint32_t, kNamesAhead> waiting_{};
    mutable std::size_t waitingCount_ = 0;
    std::vector<std::string> references_;
    std::vector<ReferenceUse> referenceUses_;
    std::vector<std::string> filesLookedAt_;
    std::vector<ReferenceEditCounts> referenceEdits_;
    std::string file_;
    mutable std::unordered_map<std::size_t, std::string> partialPaths_;
};

// The scene the plug-in sees. The host starts with an empty scene.
std::shared_ptr<const Scene> currentScene();
void setCurrentScene(std::shared_ptr<const Scene> scene);

}  // namespace host
