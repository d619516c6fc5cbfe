#pragma once
// Reads a NURBS surface shape.

#include <maya/MFnDagNode.h>

class MFnNurbsSurface : public MFnDagNode {
public:
    explicit MFnNurbsSurface(const MObject& node);
};
