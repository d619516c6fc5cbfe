#include "Site.h"

#include <algorithm>

namespace telvorin {

std::string sceneFileName(const std::string& scenePath) {
    const std::size_t separator = scenePath.find_last_of("/\\");
    return separator == std::string::npos ? scenePath : scenePath.substr(separator + 1);
}

std::string scenePageFileName(const std::string& scenePath) {
    return sceneFileName(scenePath) + ".html";
}

std::string nodePageFileName(const std::string& scenePageFile, const std::string& nodeName) {
    std::string portable = nodeName;
    std::replace(portable.begin(), portable.end(), ':', '-');
    return scenePageFile + "_" + portable + ".html";
}

}  // namespace telvorin
