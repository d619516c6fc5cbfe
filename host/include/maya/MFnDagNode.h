#pragma once
// Reads a node of the scene hierarchy.

#include <maya/MFnDependencyNode.h>

class MFnDagNode : public MFnDependencyNode {
public:
    explicit MFnDagNode(const MObject& node);

    // The node's "intermediateObject" flag; false for a node without it.
    bool isIntermediateObject() const;
};
