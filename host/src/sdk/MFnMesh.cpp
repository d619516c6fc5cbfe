/*
 * Passes the handle on to MFnDagNode without checking the node's type.
 */
#include <maya/MFnMesh.h>

MFnMesh::MFnMesh(const MObject& node) : MFnDagNode(node) {}
