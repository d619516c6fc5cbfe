#include "PathPatterns.h"

#include <glob.h>

#include <algorithm>

namespace program {

bool holdsPattern(const std::string& text) { return text.find_first_of("*?[") != std::string::npos; }

std::vector<std::string> pathsMatching(const std::string& pattern) {
    glob_t found{};
    std::vector<std::string> paths;
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) paths.emplace_back(found.gl_pathv[i]);
    }
    globfree(&found);
    // glob sorts by the locale's collation; the run's order is that of the bytes.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace program
