/*
 * Adds hierarchy questions to a node handle. The constructor keeps the handle even when it reports
 * failure, so the methods check for themselves: a handle with no node, or a node outside the
 * hierarchy, gives an empty path.
 */
#include <maya/MFnDagNode.h>

#include "HostAccess.h"
#include "NodePaths.h"

MFnDagNode::MFnDagNode(const MObject& node, MStatus* status) : MFnDependencyNode(node) {
    std::size_t index = 0;
    const host::Scene* scene = HostAccess::sceneOf(node_, index);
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
    // A missing attribute or one of another kind counts as false.
    return flag && flag->kind == host::AttributeKind::Boolean && flag->flag;
}

