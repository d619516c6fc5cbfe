#include <maya/MStringArray.h>

unsigned MStringArray::length() const { return static_cast<unsigned>(items_.size()); }

// An index past the end, such as -1 made unsigned, yields a shared empty string.
const MString& MStringArray::operator[](unsigned index) const {
    static const MString empty;
    return index < items_.size() ? items_[index] : empty;
}
