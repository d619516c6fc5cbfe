#pragma once
// Visits every dependency node of the current scene once, in creation order.

#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <cstddef>
#include <memory>

class MItDependencyNodes {
public:
    // A filter of 0 visits every node; any other value visits only nodes of that type code.
    explicit MItDependencyNodes(MObject::TypeCode filter = 0);

    bool isDone() const;
    // The current node; a null handle once done.
    MObject item() const;
    MStatus next();

private:
    void skipFiltered();

    std::shared_ptr<const host::Scene> scene_;
    std::size_t index_ = 0;
    MObject::TypeCode filter_ = 0;
};
