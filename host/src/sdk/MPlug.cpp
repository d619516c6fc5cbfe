/*
 * Reads an attribute's value and its place in the file, looking the attribute up at each call.
 * getValue changes text only for string attributes.
 */
#include <maya/MDGContext.h>
#include <maya/MPlug.h>

#include "HostAccess.h"

const MDGContext MDGContext::fsNormal{};

MStatus MPlug::getValue(MString& text, const MDGContext&) const {
    const host::Attribute* attribute = HostAccess::attribute(*this);
    if (!attribute || attribute->kind != host::AttributeKind::String) return MStatus::kFailure;
    text = MString(attribute->text.c_str());
    return MStatus::kSuccess;
}

long long MPlug::sourceOffset() const {
    const host::Attribute* attribute = HostAccess::attribute(*this);
    // setAt is one more than the offset, with 0 for none: 1 gives offset 0, and 0 gives -1.
    return attribute && attribute->setAt > 0 ? static_cast<long long>(attribute->setAt - 1) : -1;
}
