#pragma once
// Reads a dependency node: its name, its type name and its attributes.

#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MFnDependencyNode {
public:
    explicit MFnDependencyNode(const MObject& node);
    virtual ~MFnDependencyNode() = default;

    // Empty for a handle that is no node.
    MString name() const;
    MString typeName() const;
    // The attribute with this long or short name. When status is given it is set to success
    // only if the node has that attribute; otherwise a null plug comes back.
    MPlug findPlug(const MString& attributeName, MStatus* status = nullptr) const;

protected:
    MObject node_;
};
