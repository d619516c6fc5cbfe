#pragma once
// One attribute of one node.

#include <maya/MDGContext.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <cstddef>

struct HostAccess;

class MPlug {
public:
    MPlug() = default;

    // Reads a string attribute's value into text; fails, leaving text as it was, for a null
    // plug or an attribute that holds no string.
    MStatus getValue(MString& text, const MDGContext& context = MDGContext::fsNormal) const;
    // The byte offset in the scene's own file of the statement or chunk that set the value;
    // -1 when a referenced file set it, or none did.
    long long sourceOffset() const;

private:
    friend struct HostAccess;
    MObject node_;
    std::size_t attribute_ = 0;
    bool valid_ = false;
};
