/*
 * Reads a node's name, type and attributes through its handle. The node is looked up again at each
 * call, and a handle without one gives empty strings or an empty plug.
 */
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include "HostAccess.h"

MFnDependencyNode::MFnDependencyNode(const MObject& node) : node_(node) {}

MString MFnDependencyNode::name() const {
    const host::Node* node = HostAccess::node(node_);
    return node ? MString(node->name.c_str()) : MString();
}

MString MFnDependencyNode::typeName() const {
    std::size_t index = 0;
    const host::Scene* scene = HostAccess::sceneOf(node_, index);
    return scene ? MString(scene->typeName(index).c_str()) : MString();
}

MPlug MFnDependencyNode::findPlug(const MString& attributeName, MStatus* status) const {
    const host::Node* node = HostAccess::node(node_);
    if (node) {
        const std::string wanted = attributeName.asChar();
        // The first attribute that answers to the name wins. The plug stores its index i, not a
        // pointer, and status may be null.
        for (std::size_t i = 0; i < node->attributes.size(); ++i) {
            if (!node->attributes[i].isNamed(wanted)) continue;
            if (status) *status = MStatus::kSuccess;
            return HostAccess::plug(node_, i);
        }
    }
    if (status) *status = MStatus::kFailure;
    return MPlug();
}
