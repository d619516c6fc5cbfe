/*
 * Walks the nodes of the scene that was current at construction, which it keeps hold of if another
 * is opened. Between calls index_ rests on a matching node or at the end.
 */
#include <maya/MItDependencyNodes.h>

#include "HostAccess.h"

MItDependencyNodes::MItDependencyNodes(MObject::TypeCode filter)
    : scene_(host::currentScene()), filter_(filter) {
    skipFiltered();
}

bool MItDependencyNodes::isDone() const { return index_ >= scene_->nodeCount(); }

MObject MItDependencyNodes::item() const {
    return isDone() ? MObject() : HostAccess::nodeHandle(scene_, index_);
}

MStatus MItDependencyNodes::next() {
    if (isDone()) return MStatus::kFailure;
    ++index_;
    skipFiltered();
    return MStatus::kSuccess;
}

void MItDependencyNodes::skipFiltered() {
    // A filter of 0 lets every node through.
    if (filter_ == 0) return;
    while (!isDone() && scene_->node(index_).typeCode != filter_) ++index_;
}
