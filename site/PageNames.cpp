#include "Site.h"

namespace telvorin {

std::string sceneFileName(const std::string& scenePath) {
    const std::size_t separator = scenePath.find_last_of("/\\");
    return separator == std::string::npos ? scenePath : scenePath.substr(separator + 1);
}

std::string scenePageFileName(const std::string& scenePath) {
    return sceneFileName(scenePath) + ".html";
}

std::string nodePageFileName(const std::string& scenePath, const std::string& nodeName) {
    return scenePageFileName(scenePath) + "_" + nodeName + ".html";
}

}  // namespace telvorin
