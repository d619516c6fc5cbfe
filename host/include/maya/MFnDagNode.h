#pragma once
// Reads a node of the scene hierarchy.

#include <maya/MFnDependencyNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MFnDagNode : public MFnDependencyNode {
public:
    // When status is given it is set to success only if node is a node of the hierarchy.
    explicit MFnDagNode(const MObject& node, MStatus* status = nullptr);

    // The shortest "|"-separated path, read upward from the node, that names it and no other
    // node of the hierarchy; the full path, with a leading "|", where none does. Empty for a
    // node that is not in the hierarchy.
    MString partialPathName() const;

    // The node's "intermediateObject" flag; false for a node without it.
    bool isIntermediateObject() const;
};
