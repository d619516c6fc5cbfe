#pragma once
// An ordered list of host strings, filled by the host.

#include <maya/MString.h>

#include <vector>

struct HostAccess;

class MStringArray {
public:
    unsigned length() const;
    // The element at index; an index past the end yields an empty string.
    const MString& operator[](unsigned index) const;

private:
    friend struct HostAccess;
    std::vector<MString> items_;
};
