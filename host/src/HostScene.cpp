#include "HostScene.h"

#include "NodeTypes.h"

#include <utility>

namespace host {

bool Attribute::isNamed(const std::string& name) const {
    return name == longName || (!shortName.empty() && name == shortName);
}

const Attribute* Node::findAttribute(const std::string& attributeName) const {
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

std::size_t Scene::createNode(const std::string& name, const std::string& typeName,
                              int typeCode) {
    const std::size_t index = nodes_.size();
    Node node;
    node.name = name;
    node.typeName = typeName;
    node.typeCode = typeCode;
    addStaticAttributes(node);
    nodes_.push_back(std::move(node));
    nextSameName_.push_back(kNoNode);

    auto [entry, inserted] = named_.try_emplace(name, index, index);
    if (!inserted) {
        nextSameName_[entry->second.second] = index;
        entry->second.second = index;
    }
    return index;
}

std::size_t Scene::nodeCount() const { return nodes_.size(); }

const Node& Scene::node(std::size_t index) const { return nodes_.at(index); }

Node& Scene::node(std::size_t index) { return nodes_.at(index); }

std::vector<std::size_t> Scene::nodesNamed(const std::string& name) const {
    std::vector<std::size_t> found;
    for (std::size_t i = findNode(name); i != kNoNode; i = nextSameName_[i]) found.push_back(i);
    return found;
}

std::size_t Scene::findNode(const std::string& name) const {
    auto found = named_.find(name);
    return found == named_.end() ? kNoNode : found->second.first;
}

void Scene::addReference(const std::string& path) { references_.push_back(path); }

const std::vector<std::string>& Scene::references() const { return references_; }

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
