/*
 * An object is null when it yields neither a node nor a plug-in; without a node its type code is
 * 0.
 */
#include <maya/MObject.h>

#include "HostAccess.h"

bool MObject::isNull() const { return !HostAccess::node(*this) && !plugin_; }

MObject::TypeCode MObject::apiType() const {
    const host::Node* node = HostAccess::node(*this);
    return node ? node->typeCode : 0;
}
