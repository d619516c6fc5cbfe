/*
 * Gives the type code of the handle's node, or 0 without one.
 */
#include <maya/MObject.h>

#include "HostAccess.h"

MObject::TypeCode MObject::apiType() const {
    const host::Node* node = HostAccess::node(*this);
    return node ? node->typeCode : 0;
}
