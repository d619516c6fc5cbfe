#pragma once
// The arguments a command was run with, in order, each one host string.

#include <maya/MString.h>

#include <string>
#include <vector>

struct HostAccess;

class MArgList {
public:
    unsigned length() const;
    // The argument at index (from 0); an index past the end yields an empty string.
    MString asString(unsigned index) const;

private:
    friend struct HostAccess;
    std::vector<std::string> arguments_;
};
