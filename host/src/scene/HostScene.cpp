/*
 * Stores a scene's nodes, their types, its references and the slot of the current scene. Nodes are
 * known by their index, and createNode only appends. The newest names wait outside the name index
 * as hashes, and the lookups by name file them first through fileNames. Each node searches its own
 * attributes one by one until an addition takes it past a small count, then through an index of
 * its own.
 */
#include "HostScene.h"

#include "NodeTypes.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

namespace host {

bool Attribute::isNamed(const std::string& name) const {
    // Without the test for empty, asking for "" would match an attribute that has no short name.
    return name == longName || (!shortName.empty() && name == shortName);
}

namespace {

// Up to this many attributes a node is searched through; past it, looked up by name.
constexpr std::size_t kAttributesWithoutIndex = 8;

// The name each entry of an attribute index stands for (see Node::attributeIndex).
auto entryNames(const std::vector<Attribute>& attributes) {
    return [&attributes](std::size_t entry) -> const std::string& {
        // Each attribute has two entries: 6 is the long name of attribute 3 and 7 its short name,
        // or the long name again when it has no short one. Dividing by 2 always leads back to the
        // attribute.
        const Attribute& attribute = attributes[entry / 2];
        return entry % 2 == 0 || attribute.shortName.empty() ? attribute.longName : attribute.shortName;
    };
}

// Files the attributes from the count the index holds to the last.
void indexAttributes(NameIndex& index, const std::vector<Attribute>& attributes) {
    const auto nameOf = entryNames(attributes);
    // Goes on where the index ends: with 9 attributes filed it holds 18 entries, and a tenth
    // attribute adds 18 and 19.
    for (std::size_t entry = index.size(); entry < 2 * attributes.size(); ++entry) index.add(nameOf(entry), nameOf);
}

}  // namespace

const Attribute* Node::findAttribute(const std::string& attributeName) const {
    if (attributeIndex) {
        const std::size_t entry = attributeIndex->first(attributeName, entryNames(attributes));
        // kNone must be tested before the division, which would turn it into an ordinary number.
        return entry == NameIndex::kNone ? nullptr : &attributes[entry / 2];
    }
    for (const Attribute& attribute : attributes) {
        if (attribute.isNamed(attributeName)) return &attribute;
    }
    return nullptr;
}

Attribute* Node::findAttribute(const std::string& attributeName) {
    return const_cast<Attribute*>(static_cast<const Node&>(*this).findAttribute(attributeName));
}

Attribute& Node::addAttribute(const std::string& longName, const std::string& shortName,
                              AttributeKind kind) {
    // An attribute that answers to either name is returned as it is, with its own kind and not the
    // one asked for.
    if (Attribute* existing = findAttribute(longName)) return *existing;
    if (!shortName.empty()) {
        if (Attribute* existing = findAttribute(shortName)) return *existing;
    }
    // The reference returned holds only until attributes are next added or removed, since the
    // vector may move them.
    Attribute& attribute = attributes.emplace_back();
    attribute.longName = longName;
    attribute.shortName = shortName;
    attribute.kind = kind;
    // Tested only here, so a node whose type brings more than eight attributes is searched one by
    // one until its first addition. The new index is empty, and the next line files all attributes
    // in it.
    if (!attributeIndex && attributes.size() > kAttributesWithoutIndex) attributeIndex = std::make_unique<NameIndex>();
    if (attributeIndex) indexAttributes(*attributeIndex, attributes);
    return attribute;
}

bool Node::removeAttribute(const std::string& attributeName) {
    const Attribute* found = findAttribute(attributeName);
    if (!found) return false;
    attributes.erase(attributes.begin() + (found - attributes.data()));
    // The erase moved later attributes down by one, so their entries would lead to the wrong ones.
    // The index is built anew, and kept even if few attributes remain.
    if (attributeIndex) {
        *attributeIndex = NameIndex();
        indexAttributes(*attributeIndex, attributes);
    }
    return true;
}

bool isValidNodeName(const std::string& name) {
    if (name.empty()) return false;
    // Plain ASCII ranges, so the locale plays no part. A digit may come first, and ':' may stand
    // anywhere.
    for (unsigned char c : name) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '_' || c == ':';
        if (!allowed) return false;
    }
    return true;
}

std::size_t Scene::createNode(const std::string& name, const std::string& typeName) {
    return createNode(name, typeName, typeCodeOf(typeName));
}

// A type is told apart by name and code together: the same name with another code gets an entry of
// its own. Nodes store the entry's number, which stays right when types_ grows.
std::uint32_t Scene::typeEntry(const std::string& typeName, int typeCode) {
    // Nodes of a type tend to come together: the last type used is tried first.
    if (lastType_ < types_.size() && types_[lastType_].code == typeCode && types_[lastType_].name == typeName) return lastType_;
    std::vector<std::uint32_t>& sameName = typesByName_[typeName];
    for (std::uint32_t entry : sameName) {
        if (types_[entry].code == typeCode) return lastType_ = entry;
    }
    NodeType type;
    type.name = typeName;
    type.code = typeCode;
    type.dag = isDagTypeName(typeName);
    for (const StaticAttribute& attribute : staticAttributesOf(typeName)) {
        // Gathered once for the type; createNode copies the finished list into each new node.
        type.statics.push_back({attribute.longName, attribute.shortName, attribute.kind, {}, false});
    }
    types_.push_back(std::move(type));
    sameName.push_back(static_cast<std::uint32_t>(types_.size() - 1));
    return lastType_ = sameName.back();
}

std::size_t Scene::createNode(const std::string& name, const std::string& typeName, int typeCode) {
    // Checked before anything changes, so a refused node leaves the scene as it was.
    if (nodes_.size() >= NameIndex::kMostIndexes) throw std::length_error("a scene holds fewer than 2^32 - 1 nodes");
    const std::size_t index = nodes_.size();
    const std::uint32_t type = typeEntry(typeName, typeCode);
    // The oldest waiting name is filed first, so that the waiting ones stay the newest.
    if (waitingCount_ == kNamesAhead) {
        // The waiting names belong to the last kNamesAhead nodes. If that were 4 and the new index
        // 10, nodes 6 to 9 would be waiting and the oldest would be 10 - 4 = 6.
        const std::uint32_t oldest = waiting_[0];
        std::copy(waiting_.begin() + 1, waiting_.end(), waiting_.begin());
        --waitingCount_;
        names_.add(nodes_[index - kNamesAhead].name, oldest, nameOfNode());
    }
    Node& node = nodes_.emplace_back();
    node.name = name;
    node.type = type;
    node.typeCode = typeCode;
    node.attributes = types_[type].statics;
    // Only the hash waits. The name is read from the node again when it is filed, so it must not
    // change in between.
    waiting_[waitingCount_++] = names_.hashFor(name);
    return index;
}

// Changes the index although it is const. A scene that several threads will look into needs its
// names filed beforehand, as parseSceneFile does.
void Scene::fileNames() const {
    // With 10 nodes and 3 names waiting, first is 7, and nodes 7, 8 and 9 are filed in the order
    // they were created.
    const std::size_t first = nodes_.size() - waitingCount_;
    for (std::size_t i = 0; i < waitingCount_; ++i) {
        names_.add(nodes_[first + i].name, waiting_[i], nameOfNode());
    }
    waitingCount_ = 0;
}

std::size_t Scene::nodeCount() const { return nodes_.size(); }

const Node& Scene::node(std::size_t index) const { return nodes_.at(index); }

Node& Scene::node(std::size_t index) { return nodes_.at(index); }

const std::string& Scene::typeName(std::size_t index) const { return types_[node(index).type].name; }

std::vector<std::size_t> Scene::nodesNamed(const std::string& name) const {
    fileNames();
    std::vector<std::size_t> found;
    // Follows the chain of one name from its oldest node to its newest; an unknown name gives an
    // empty list.
    for (std::size_t i = findNode(name); i != kNoNode; i = names_.next(i)) found.push_back(i);
    return found;
}

std::size_t Scene::findNode(const std::string& name) const {
    fileNames();
    return names_.first(name, nameOfNode());
}

std::size_t Scene::lastNamed(const std::string& name) const {
    const std::size_t first = findNode(name);
    return first == kNoNode ? kNoNode : names_.lastAfter(first);
}

std::size_t Scene::previousNamed(std::size_t index) const {
    fileNames();
    return names_.previous(index);
}

bool Scene::isDagNode(std::size_t index) const {
    const Node& entry = node(index);
    // A parent is enough: a node of a type not listed as DAG counts as one once it stands under
    // another.
    return types_[entry.type].dag || entry.parent != kNoNode;
}

void Scene::addReference(const std::string& path) {
    references_.push_back(path);
    // Grows in step with references_, so that one index serves both.
    referenceEdits_.emplace_back();
}

const Scene::ReferenceEditCounts& Scene::referenceEdits(std::size_t index) const { return referenceEdits_.at(index); }

// Adds to the totals, so the edits of one reference may be handed in over several calls.
void Scene::addReferenceEdits(std::size_t index, const ReferenceEditCounts& counts) {
    ReferenceEditCounts& total = referenceEdits_.at(index);
    total.applied += counts.applied;
    total.failed += counts.failed;
    total.unloaded += counts.unloaded;
}

const std::vector<std::string>& Scene::references() const { return references_; }

std::string& Scene::reference(std::size_t index) { return references_.at(index); }

std::size_t Scene::addReferenceUse(ReferenceUse use) {
    referenceUses_.push_back(std::move(use));
    return referenceUses_.size() - 1;
}

namespace {
// Never destroyed: the scene open as the program ends is left to the system, which takes
// its memory back at once, where tearing a scene of millions of nodes down node by node is
// time its user waits for.
std::shared_ptr<const Scene>& currentSceneSlot() {
    // Starts with an empty scene, so currentScene gives no null pointer even before the first
    // open.
    static auto* const scene = new std::shared_ptr<const Scene>(std::make_shared<const Scene>());
    return *scene;
}
}  // namespace

std::shared_ptr<const Scene> currentScene() { return currentSceneSlot(); }

void setCurrentScene(std::shared_ptr<const Scene> scene) {
    // Null stands for an empty scene. The scene replaced lives on while a caller still holds the
    // pointer it got from currentScene.
    currentSceneSlot() = scene ? std::move(scene) : std::make_shared<const Scene>();
}

}  // namespace host

namespace host {
namespace {

// The heap bytes of a string: none while it is short enough to be kept inline.
std::size_t heapBytes(const std::string& text) {
    // An empty string's capacity is what fits inline. Where that is 15, a capacity of 30 counts as
    // 31 bytes, the last for the terminator.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

}  // namespace

std::size_t Scene::memoryBytes() const {
    // An estimate, which the read-ahead charges to its budget; the type table and the allocator's
    // own overhead are not in it.
    std::size_t bytes = sizeof(Scene) + nodes_.size() * sizeof(Node) + names_.memoryBytes();
    for (const Node& node : nodes_) {
        bytes += heapBytes(node.name) + node.attributes.capacity() * sizeof(Attribute);
        if (node.attributeIndex) bytes += sizeof(NameIndex) + node.attributeIndex->memoryBytes();
        for (const Attribute& attribute : node.attributes) {
            bytes += heapBytes(attribute.longName) + heapBytes(attribute.shortName) + heapBytes(attribute.text);
        }
    }
    for (const std::string& reference : references_) bytes += sizeof(std::string) + heapBytes(reference);
    for (const ReferenceUse& use : referenceUses_) bytes += sizeof(ReferenceUse) + heapBytes(use.path) + heapBytes(use.ns) + heapBytes(use.found);
    return bytes;
}

}  // namespace host
