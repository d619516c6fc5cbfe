/*
 * Gives a command its arguments by position; an index past the end yields an empty string.
 */
#include <maya/MArgList.h>

unsigned MArgList::length() const { return static_cast<unsigned>(arguments_.size()); }

MString MArgList::asString(unsigned index) const {
    return index < arguments_.size() ? MString(arguments_[index].c_str()) : MString();
}
