#include "HostScene.h"

#include "NodeTypes.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

namespace host {

bool Attribute::isNamed(const std::string& name) const {
    return name == longName || (!shortName.empty() && name == shortName);
}

namespace {

// Up to this many attributes a node is searched through; past it, looked up by name.
constexpr std::size_t kAttributesWithoutIndex = 8;

void indexAttribute(std::unordered_map<std::string, std::size_t>& index, const Attribute& attribute, std::size_t at) {
    index.emplace(attribute.longName, at);
    if (!attribute.shortName.empty()) index.emplace(attribute.shortName, at);
}

}  // namespace

const Attribute* Node::findAttribute(const std::string& attributeName) const {
    if (attributeIndex) {
        auto found = attributeIndex->find(attributeName);
        return found == attributeIndex->end() ? nullptr : &attributes[found->second];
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
    if (Attribute* existing = findAttribute(longName)) return *existing;
    if (!shortName.empty()) {
        if (Attribute* existing = findAttribute(shortName)) return *existing;
    }
    Attribute attribute;
    attribute.longName = longName;
    attribute.shortName = shortName;
    attribute.kind = kind;
    attributes.push_back(std::move(attribute));
    if (attributeIndex) {
        indexAttribute(*attributeIndex, attributes.back(), attributes.size() - 1);
    } else if (attributes.size() > kAttributesWithoutIndex) {
        attributeIndex = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t at = 0; at < attributes.size(); ++at) indexAttribute(*attributeIndex, attributes[at], at);
    }
    return attributes.back();
}

bool isValidNodeName(const std::string& name) {
    if (name.empty()) return false;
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

namespace {

// The name's hash folded to the 32 bits a name slot keeps.
std::uint32_t nameHash(const std::string& name) {
    const std::uint64_t hash = std::hash<std::string>{}(name);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

constexpr std::uint64_t kLowHalf = 0xffffffffu;

}  // namespace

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
    type.statics = staticAttributesOf(typeName);
    types_.push_back(std::move(type));
    sameName.push_back(static_cast<std::uint32_t>(types_.size() - 1));
    return lastType_ = sameName.back();
}

// The slot holding the first node of name, or the empty slot where it would go.
std::uint32_t Scene::nameSlotOf(const std::string& name, std::uint32_t hash) const {
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = nameSlots_[at];
        if (slot == 0) return static_cast<std::uint32_t>(at);
        if ((slot >> 32) == hash && nodes_[(slot & kLowHalf) - 1].name == name) return static_cast<std::uint32_t>(at);
    }
}

void Scene::growNameSlots() {
    // At most three slots in four are used, so that a look-up ends after a few.
    if ((namesUsed_ + 1) * 4 <= nameSlots_.size() * 3) return;
    std::vector<std::uint64_t> old(std::max<std::size_t>(64, nameSlots_.size() * 2), 0);
    old.swap(nameSlots_);
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        std::size_t at = (slot >> 32) & mask;
        while (nameSlots_[at] != 0) at = (at + 1) & mask;
        nameSlots_[at] = slot;
    }
}

std::size_t Scene::createNode(const std::string& name, const std::string& typeName, int typeCode) {
    if (nodes_.size() >= kNoIndex - 1) throw std::length_error("a scene holds fewer than 2^32 - 1 nodes");
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    const std::uint32_t type = typeEntry(typeName, typeCode);
    Node& node = nodes_.emplace_back();
    node.name = name;
    node.type = type;
    node.typeCode = typeCode;
    node.attributes = types_[type].statics;
    nextSameName_.push_back(kNoIndex);
    previousSameName_.push_back(index);

    growNameSlots();
    const std::uint32_t hash = nameHash(name);
    std::uint64_t& slot = nameSlots_[nameSlotOf(name, hash)];
    if (slot == 0) {
        slot = (std::uint64_t(hash) << 32) | (std::uint64_t(index) + 1);
        ++namesUsed_;
    } else {
        const auto first = static_cast<std::uint32_t>((slot & kLowHalf) - 1);
        const std::uint32_t last = previousSameName_[first];
        nextSameName_[last] = index;
        previousSameName_[index] = last;
        previousSameName_[first] = index;
    }
    return index;
}

std::size_t Scene::nodeCount() const { return nodes_.size(); }

const Node& Scene::node(std::size_t index) const { return nodes_.at(index); }

Node& Scene::node(std::size_t index) { return nodes_.at(index); }

const std::string& Scene::typeName(std::size_t index) const { return types_[node(index).type].name; }

std::vector<std::size_t> Scene::nodesNamed(const std::string& name) const {
    std::vector<std::size_t> found;
    for (std::size_t i = findNode(name); i != kNoNode; i = nextSameName_[i] == kNoIndex ? kNoNode : nextSameName_[i]) found.push_back(i);
    return found;
}

std::size_t Scene::findNode(const std::string& name) const {
    if (nameSlots_.empty()) return kNoNode;
    const std::uint64_t slot = nameSlots_[nameSlotOf(name, nameHash(name))];
    return slot == 0 ? kNoNode : static_cast<std::size_t>((slot & kLowHalf) - 1);
}

std::size_t Scene::lastNamed(const std::string& name) const {
    const std::size_t first = findNode(name);
    return first == kNoNode ? kNoNode : previousSameName_[first];
}

std::size_t Scene::previousNamed(std::size_t index) const {
    const std::uint32_t previous = previousSameName_.at(index);
    return previous < index ? previous : kNoNode;
}

bool Scene::isDagNode(std::size_t index) const {
    const Node& entry = node(index);
    return types_[entry.type].dag || entry.parent != kNoNode;
}

namespace {

// A node of one name and where its upward path has got to.
struct PathMember {
    std::size_t node;
    std::size_t ancestor;  // the last node of the path read so far
    std::string path;
};

std::string fullPathOf(const Scene& scene, std::size_t index) {
    std::string path;
    // Parents come before their children, so the walk ends; the count guards a scene built
    // by hand with a loop.
    for (std::size_t at = index, steps = 0; at != kNoNode && steps <= scene.nodeCount(); at = scene.node(at).parent, ++steps) {
        path = "|" + scene.node(at).name + path;
    }
    return path;
}

// members share their upward paths so far; each gets its path once no other member shares
// it, or its full path when its own path ends while others still share it.
void refinePaths(const Scene& scene, std::vector<PathMember> members, std::unordered_map<std::size_t, std::string>& out) {
    while (members.size() > 1) {
        std::unordered_map<std::string, std::vector<PathMember>> byParentName;
        std::vector<std::string> order;
        for (PathMember& member : members) {
            const std::size_t parent = scene.node(member.ancestor).parent;
            if (parent == kNoNode) {
                out[member.node] = fullPathOf(scene, member.node);
                continue;
            }
            const std::string& name = scene.node(parent).name;
            auto& group = byParentName[name];
            if (group.empty()) order.push_back(name);
            member.ancestor = parent;
            member.path = name + "|" + member.path;
            group.push_back(std::move(member));
        }
        members.clear();
        for (std::size_t i = 0; i < order.size(); ++i) {
            std::vector<PathMember>& group = byParentName[order[i]];
            if (i + 1 == order.size()) {
                members = std::move(group);
            } else {
                refinePaths(scene, std::move(group), out);
            }
        }
    }
    for (PathMember& member : members) out[member.node] = std::move(member.path);
}

}  // namespace

const std::string& Scene::partialPathName(std::size_t index) const {
    // The only node of its name is named by its name; most are, and keep no path.
    if (nextSameName_.at(index) == kNoIndex && previousSameName_[index] == index) return node(index).name;
    auto known = partialPaths_.find(index);
    if (known != partialPaths_.end()) return known->second;
    std::vector<PathMember> members;
    for (std::size_t same : nodesNamed(node(index).name)) {
        if (isDagNode(same)) members.push_back({same, same, node(same).name});
    }
    refinePaths(*this, std::move(members), partialPaths_);
    // A node that is no DAG node is its own name.
    return partialPaths_.emplace(index, node(index).name).first->second;
}

void Scene::addReference(const std::string& path) { references_.push_back(path); }

const std::vector<std::string>& Scene::references() const { return references_; }

std::string& Scene::reference(std::size_t index) { return references_.at(index); }

namespace {
std::shared_ptr<const Scene>& currentSceneSlot() {
    static std::shared_ptr<const Scene> scene = std::make_shared<const Scene>();
    return scene;
}
}  // namespace

std::shared_ptr<const Scene> currentScene() { return currentSceneSlot(); }

void setCurrentScene(std::shared_ptr<const Scene> scene) {
    currentSceneSlot() = scene ? std::move(scene) : std::make_shared<const Scene>();
}

}  // namespace host

namespace host {
namespace {

// The heap bytes of a string: none while it is short enough to be kept inline.
std::size_t heapBytes(const std::string& text) {
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

// A hash map's nodes and buckets, with its keys' own bytes counted by the caller.
template <typename Map>
std::size_t mapBytes(const Map& map) {
    return map.size() * (sizeof(typename Map::value_type) + 2 * sizeof(void*)) + map.bucket_count() * sizeof(void*);
}

}  // namespace

std::size_t Scene::memoryBytes() const {
    std::size_t bytes = sizeof(Scene) + nodes_.size() * sizeof(Node) +
                        (nextSameName_.capacity() + previousSameName_.capacity()) * sizeof(std::uint32_t) +
                        nameSlots_.capacity() * sizeof(std::uint64_t);
    for (const Node& node : nodes_) {
        bytes += heapBytes(node.name) + node.attributes.capacity() * sizeof(Attribute);
        if (node.attributeIndex) bytes += mapBytes(*node.attributeIndex);
        for (const Attribute& attribute : node.attributes) {
            bytes += heapBytes(attribute.longName) + heapBytes(attribute.shortName) + heapBytes(attribute.text);
        }
    }
    for (const std::string& reference : references_) bytes += sizeof(std::string) + heapBytes(reference);
    return bytes;
}

}  // namespace host
