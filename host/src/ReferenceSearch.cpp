/*
 * Turns a reference path as written into a file on disk in two steps: expandVariables replaces
 * environment variables within a byte limit, then locateReference tries the result in several
 * places and returns the first that exists, or an empty string.
 */
#include "ReferenceSearch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace host::files {

namespace fs = std::filesystem;

bool expandVariables(const std::string& path, std::size_t maxBytes, std::string& expanded) {
    expanded.clear();
    for (std::size_t i = 0; i < path.size();) {
        // Past this check the text is at most maxBytes long, so the room computed for a value
        // below is at least one byte.
        if (expanded.size() > maxBytes) return false;
        const bool braced = path[i] == '$' && i + 1 < path.size() && path[i + 1] == '{';
        std::size_t nameStart = i + (braced ? 2 : 1);
        std::size_t nameEnd = nameStart;
        if (path[i] == '$') {
            while (nameEnd < path.size() && (std::isalnum(static_cast<unsigned char>(path[nameEnd])) || path[nameEnd] == '_')) ++nameEnd;
        }
        // An unclosed brace is no variable: "${A/b" is copied through unchanged, as is a name that
        // is not set.
        const bool closed = !braced || (nameEnd < path.size() && path[nameEnd] == '}');
        const char* value = nameEnd > nameStart && closed ? std::getenv(path.substr(nameStart, nameEnd - nameStart).c_str()) : nullptr;
        if (value) {
            // Appended only as far as the limit, so that a hostile path costs no memory.
            expanded.append(value, std::min(std::strlen(value), maxBytes + 1 - expanded.size()));
            i = nameEnd + (braced ? 1 : 0);
        } else {
            expanded += path[i++];
        }
    }
    return expanded.size() <= maxBytes;
}

std::string locateReference(const std::string& expanded, const std::string& referencingFile) {
    // Paths are UTF-8 throughout, on every platform.
    const fs::path folder = fs::u8path(referencingFile).parent_path();
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the
    // file name.
    const std::string fileName = expanded.substr(expanded.find_last_of("/\\") + 1);
    std::vector<fs::path> candidates{fs::u8path(expanded)};
    if (candidates[0].is_relative()) candidates.push_back(folder / fs::u8path(expanded));
    if (!fileName.empty()) candidates.push_back(folder / fs::u8path(fileName));
    for (const fs::path& candidate : candidates) {
        // The error_code overload does not throw on a file system error; such a candidate is
        // passed over like a missing one.
        std::error_code error;
        if (fs::exists(candidate, error)) return candidate.u8string();
    }
    return "";
}

}  // namespace host::files
