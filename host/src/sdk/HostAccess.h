/*
 * Moves data between host types and the private fields of the SDK's value classes through static
 * functions, holding no state of its own. A node handle is a shared scene plus an index, and a
 * plug is a node handle plus an attribute index. Reads go back through node(), which checks the
 * index against the scene, so a handle without a scene gives nullptr.
 */
#pragma once
// The host's side of the SDK surface: builds and reads the private parts of surface values.

#include <maya/MArgList.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStringArray.h>

#include "HostScene.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HostAccess {
    static MArgList argList(std::vector<std::string> arguments) {
        MArgList list;
        list.arguments_ = std::move(arguments);
        return list;
    }

    static void assign(MStringArray& array, const std::vector<std::string>& texts) {
        array.items_.clear();
        for (const std::string& text : texts) array.items_.emplace_back(text.c_str());
    }

    // The handle shares ownership of the scene, so its node stays readable after another scene
    // becomes current. The index is not checked here but at each read, by node().
    static MObject nodeHandle(std::shared_ptr<const host::Scene> scene, std::size_t index) {
        MObject handle;
        handle.scene_ = std::move(scene);
        handle.node_ = index;
        return handle;
    }
    static MObject pluginHandle(host::PluginRecord* plugin) {
        MObject handle;
        handle.plugin_ = plugin;
        return handle;
    }
    static const host::Node* node(const MObject& handle) {
        if (!handle.scene_ || handle.node_ >= handle.scene_->nodeCount()) return nullptr;
        return &handle.scene_->node(handle.node_);
    }
    static host::PluginRecord* plugin(const MObject& handle) { return handle.plugin_; }
    // The scene a node handle belongs to and the node's index there; nullptr for no node.
    static const host::Scene* sceneOf(const MObject& handle, std::size_t& index) {
        // Without a node, index keeps its old value, so callers must test the returned scene
        // before they use it.
        if (!node(handle)) return nullptr;
        index = handle.node_;
        return handle.scene_.get();
    }

    static MPlug plug(const MObject& node, std::size_t attribute) {
        MPlug result;
        result.node_ = node;
        result.attribute_ = attribute;
        result.valid_ = true;
        return result;
    }
    static const host::Attribute* attribute(const MPlug& plug) {
        const host::Node* owner = plug.valid_ ? node(plug.node_) : nullptr;
        if (!owner || plug.attribute_ >= owner->attributes.size()) return nullptr;
        return &owner->attributes[plug.attribute_];
    }
};
