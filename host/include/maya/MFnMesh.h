#pragma once
// Reads a polygon mesh shape.

#include <maya/MFnDagNode.h>

class MFnMesh : public MFnDagNode {
public:
    explicit MFnMesh(const MObject& node);
};
