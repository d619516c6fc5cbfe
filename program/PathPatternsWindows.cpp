/*
 * Expands a pattern with the Win32 file search, whose results are bare names, and joins each one
 * to the pattern's folder again.
 */
#include "PathPatterns.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>

namespace program {

bool holdsPattern(const std::string& text) { return text.find_first_of("*?[") != std::string::npos; }

std::vector<std::string> pathsMatching(const std::string& pattern) {
    namespace fs = std::filesystem;
    const fs::path written = fs::u8path(pattern);
    std::vector<std::string> paths;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(written.wstring().c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return paths;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        paths.push_back((written.parent_path() / fs::path(name)).u8string());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace program
