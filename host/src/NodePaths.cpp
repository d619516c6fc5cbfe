#include "NodePaths.h"

#include <vector>

namespace host {
namespace {

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar; (bar = path.find('|', start)) != std::string::npos; start = bar + 1) {
        parts.push_back(path.substr(start, bar - start));
    }
    parts.push_back(path.substr(start));
    return parts;
}

}  // namespace

std::size_t resolveNodePath(const Scene& scene, const std::string& prefix, const std::string& written) {
    std::vector<std::string> parts = splitPath(written);
    const bool fromRoot = parts.size() > 1 && parts[0].empty();
    if (fromRoot) parts.erase(parts.begin());
    for (std::string& part : parts) {
        if (part.empty()) return kNoNode;
        part = part[0] == ':' ? part.substr(1) : prefix + part;
    }
    // Upward from the last part, newest node first: the first whose ancestors carry the
    // path's other parts (and, from the root, no more) is the one meant.
    for (std::size_t node = scene.lastNamed(parts.back()); node != kNoNode; node = scene.previousNamed(node)) {
        std::size_t at = node;
        std::size_t part = parts.size() - 1;
        while (part > 0) {
            at = scene.node(at).parent;
            if (at == kNoNode || scene.node(at).name != parts[part - 1]) break;
            --part;
        }
        if (part == 0 && (!fromRoot || scene.node(at).parent == kNoNode)) return node;
    }
    return kNoNode;
}

}  // namespace host
