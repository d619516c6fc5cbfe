#pragma once
// Every host operation the plug-in calls. The plug-in reaches the host only through these.

#include <maya/MArgList.h>
#include <maya/MDGContext.h>
#include <maya/MFileIO.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MFnPlugin.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <string>

namespace telvorin {

// Shows message to the user as an error; message carries its own line end.
inline void showError(const std::string& message) {
    MPxCommand::displayError(MString(message.c_str()));
}

}  // namespace telvorin
