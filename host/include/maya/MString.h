#pragma once
// A host string: 8-bit bytes, handed to the plug-in zero-terminated.

#include <string>

class MString {
public:
    MString() = default;
    // Copies the bytes up to the first zero byte; a null pointer is the empty string.
    MString(const char* text);

    // Zero-terminated bytes, valid while this string lives unchanged.
    const char* asChar() const;

private:
    std::string text_;
};
