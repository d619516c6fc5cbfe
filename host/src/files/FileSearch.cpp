#include "FileSearch.h"
#include "MayaFiles.h"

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
        if (expanded.size() > maxBytes) return false;
        const bool braced = path[i] == '$' && i + 1 < path.size() && path[i + 1] == '{';
        std::size_t nameStart = i + (braced ? 2 : 1);
        std::size_t nameEnd = nameStart;
        if (path[i] == '$') {
            while (nameEnd < path.size() && (std::isalnum(static_cast<unsigned char>(path[nameEnd])) || path[nameEnd] == '_')) ++nameEnd;
        }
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

namespace {
std::string& givenProjectFolder() {
    static std::string folder;
    return folder;
}
}  // namespace

std::string projectFolderOf(const std::string& sceneFile) {
    if (!givenProjectFolder().empty()) return givenProjectFolder();
    std::error_code error;
    fs::path folder = fs::absolute(fs::u8path(sceneFile), error).lexically_normal().parent_path();
    if (error) return "";
    for (;;) {
        if (fs::exists(folder / "workspace.mel", error)) return folder.u8string();
        if (!folder.has_relative_path()) return "";
        folder = folder.parent_path();
    }
}

LocatedFile locateFile(const std::string& expanded, const std::string& referencingFile,
                       const std::string& projectFolder) {
    // Paths are UTF-8 throughout, on every platform.
    const fs::path written = fs::u8path(expanded);
    const fs::path folder = fs::u8path(referencingFile).parent_path();
    std::vector<fs::path> candidates;
    if (written.is_absolute()) {
        candidates.push_back(written);
    } else {
        // The project folder is left out where it is the file's own folder, which comes next.
        std::error_code error;
        const fs::path ownFolder = folder.empty() ? fs::current_path(error) : fs::absolute(folder, error);
        const auto normalFolder = [](const fs::path& path) { return (path / "").lexically_normal(); };
        if (!projectFolder.empty() && normalFolder(fs::u8path(projectFolder)) != normalFolder(ownFolder)) {
            candidates.push_back(fs::u8path(projectFolder) / written);
        }
        candidates.push_back(folder / written);
        const std::string fileName = expanded.substr(expanded.find_last_of("/\\") + 1);
        if (!fileName.empty() && fileName != expanded) candidates.push_back(folder / fs::u8path(fileName));
    }
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (fs::exists(candidate, error)) return {candidate.u8string(), true};
    }
    return {candidates.front().u8string(), false};
}

}  // namespace host::files

namespace host {

void setProjectFolder(const std::string& folder) {
    std::error_code error;
    files::givenProjectFolder() =
        folder.empty() ? "" : std::filesystem::absolute(std::filesystem::u8path(folder), error).lexically_normal().u8string();
}

}  // namespace host
