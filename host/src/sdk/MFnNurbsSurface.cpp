/*
 * Passes the handle on to MFnDagNode and asks for no status.
 */
#include <maya/MFnNurbsSurface.h>

MFnNurbsSurface::MFnNurbsSurface(const MObject& node) : MFnDagNode(node) {}
