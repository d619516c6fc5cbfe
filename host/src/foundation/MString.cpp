/*
 * Wraps a std::string; a null pointer becomes the empty string.
 */
#include <maya/MString.h>

MString::MString(const char* text) : text_(text ? text : "") {}

const char* MString::asChar() const { return text_.c_str(); }
