#pragma once
// Paths that match a shell pattern ("*", "?", "[...]"), for programs called without a shell.

#include <string>
#include <vector>

namespace program {

// Whether text holds a pattern character.
bool holdsPattern(const std::string& text);
// The existing paths that match pattern, in byte order; empty when none does. On Windows
// only the last part of the pattern may hold "*" and "?".
std::vector<std::string> pathsMatching(const std::string& pattern);

}  // namespace program
