#pragma once
// The evaluation context of an attribute read. The stand-in host has only the normal one.

class MDGContext {
public:
    static const MDGContext fsNormal;
};
