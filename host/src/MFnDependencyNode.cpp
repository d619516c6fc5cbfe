/*
 * Answers a plug-in's questions about one node by resolving the stored MObject through HostAccess
 * at each call, so no node pointer is held between calls. When it resolves to no node, the answers
 * are an empty string, a default plug or false. The DAG methods also ask the scene whether the
 * node belongs to the hierarchy.
 */
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MPlug.h>

#include "HostAccess.h"
#include "NodePaths.h"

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
        // The plug is built from the attribute's index, which findAttribute does not give, hence
        // this walk; a long or a short name matches.
        for (std::size_t i = 0; i < node->attributes.size(); ++i) {
            if (!node->attributes[i].isNamed(wanted)) continue;
            if (status) *status = MStatus::kSuccess;
            return HostAccess::plug(node_, i);
        }
    }
    if (status) *status = MStatus::kFailure;
    return MPlug();
}

MFnDagNode::MFnDagNode(const MObject& node, MStatus* status) : MFnDependencyNode(node) {
    std::size_t index = 0;
    const host::Scene* scene = HostAccess::sceneOf(node_, index);
    // A failure here does not clear node_, so partialPathName repeats the DAG test itself.
    if (status) *status = scene && scene->isDagNode(index) ? MStatus::kSuccess : MStatus::kFailure;
}

MString MFnDagNode::partialPathName() const {
    std::size_t index = 0;
    const host::Scene* scene = HostAccess::sceneOf(node_, index);
    if (!scene || !scene->isDagNode(index)) return MString();
    return MString(host::partialPathName(*scene, index).c_str());
}

bool MFnDagNode::isIntermediateObject() const {
    const host::Node* node = HostAccess::node(node_);
    const host::Attribute* flag = node ? node->findAttribute("intermediateObject") : nullptr;
    // The kind is tested before the value, so an attribute of this name that is not Boolean counts
    // as false.
    return flag && flag->kind == host::AttributeKind::Boolean && flag->flag;
}

MFnMesh::MFnMesh(const MObject& node) : MFnDagNode(node) {}

MFnNurbsSurface::MFnNurbsSurface(const MObject& node) : MFnDagNode(node) {}
