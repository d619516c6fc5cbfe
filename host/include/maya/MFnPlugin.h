#pragma once
// Registers what a plug-in adds to the host, on behalf of the plug-in handle it wraps.

#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

using MCreatorFunction = MPxCommand* (*)();

class MFnPlugin {
public:
    MFnPlugin(MObject& plugin, const char* vendor, const char* version,
              const char* requiredApiVersion);

    // Fails when the name is already registered by any plug-in.
    MStatus registerCommand(const MString& name, MCreatorFunction creator);
    // Fails when this plug-in has not registered the name.
    MStatus deregisterCommand(const MString& name);

private:
    MObject plugin_;
};
