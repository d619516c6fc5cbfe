#include "ReferenceSearch.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace host::files {
namespace {

namespace fs = std::filesystem;

// "$NAME" and "${NAME}" from the environment; unset variables stay as written.
std::string expandVariables(const std::string& path) {
    std::string expanded;
    for (std::size_t i = 0; i < path.size();) {
        const bool braced = path[i] == '$' && i + 1 < path.size() && path[i + 1] == '{';
        std::size_t nameStart = i + (braced ? 2 : 1);
        std::size_t nameEnd = nameStart;
        if (path[i] == '$') {
            while (nameEnd < path.size() && (std::isalnum(static_cast<unsigned char>(path[nameEnd])) || path[nameEnd] == '_')) ++nameEnd;
        }
        const bool closed = !braced || (nameEnd < path.size() && path[nameEnd] == '}');
        const char* value = nameEnd > nameStart && closed ? std::getenv(path.substr(nameStart, nameEnd - nameStart).c_str()) : nullptr;
        if (value) {
            expanded += value;
            i = nameEnd + (braced ? 1 : 0);
        } else {
            expanded += path[i++];
        }
    }
    return expanded;
}

}  // namespace

std::string locateReference(const std::string& written, const std::string& referencingFile) {
    const std::string expanded = expandVariables(written);
    // Paths are UTF-8 throughout, on every platform.
    const fs::path folder = fs::u8path(referencingFile).parent_path();
    const std::string fileName = expanded.substr(expanded.find_last_of("/\\") + 1);
    std::vector<fs::path> candidates{fs::u8path(expanded)};
    if (candidates[0].is_relative()) candidates.push_back(folder / fs::u8path(expanded));
    if (!fileName.empty()) candidates.push_back(folder / fs::u8path(fileName));
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (fs::exists(candidate, error)) return candidate.u8string();
    }
    return "";
}

}  // namespace host::files
