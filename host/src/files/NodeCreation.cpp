/*
 * Creates a node for a reader, or hands back the one a shared request names. The name and both
 * budgets are checked before a node is added, so a refused request leaves none behind.
 */
#include "NodeCreation.h"

#include "NodePaths.h"

namespace host::files {

MadeNode createNode(FileReading& read, const NodeRequest& request) {
    Scene& scene = read.scene;
    if (!isValidNodeName(request.name)) {
        read.report.warn(request.offset, problem<ReadProblem::InvalidNodeName>(request.name));
        return {NodeOutcome::InvalidName};
    }
    // Comes before the budgets: reusing a node adds nothing, so it works even in a full scene.
    if (request.shared) {
        const std::size_t existing = scene.findNode(request.name);
        if (existing != kNoNode) return {NodeOutcome::Reused, existing};
    }
    if (scene.nodeCount() >= read.state.limits.maxNodes) {
        read.report.errorAt(request.offset, problem<ReadProblem::NodeBudget>(std::to_string(read.state.limits.maxNodes)),
                            true);
        read.state.fatal = true;
        return {NodeOutcome::OverBudget};
    }
    if (!keepBytes(read.state, read.report, read.frame.prefix.size() + request.name.size(), request.offset)) {
        return {NodeOutcome::OverBudget};
    }
    std::size_t parent = kNoNode;
    if (request.parent) {
        parent = resolveNodePath(scene, read.frame.prefix, *request.parent);
        if (parent == kNoNode) {
            // Only a warning: the node is still made, with kNoNode as its parent.
            read.report.warn(request.offset, problem<ReadProblem::UnknownParent>(*request.parent, request.name));
        }
    }
    const std::size_t node = scene.createNode(read.frame.prefix + request.name, request.typeName, request.typeCode);
    scene.node(node).parent = parent;
    return {NodeOutcome::Created, node};
}

}  // namespace host::files
