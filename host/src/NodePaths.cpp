#include "NodePaths.h"

#include <algorithm>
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
    std::vector<std::size_t> candidates;
    for (std::size_t depth = 0; depth < parts.size(); ++depth) {
        const std::string& part = parts[depth];
        if (part.empty()) return kNoNode;
        const std::string name = part[0] == ':' ? part.substr(1) : prefix + part;
        std::vector<std::size_t> matches;
        for (std::size_t index : scene.nodesNamed(name)) {
            const std::size_t parent = scene.node(index).parent;
            const bool placed = depth == 0 ? (!fromRoot || parent == kNoNode)
                                           : std::find(candidates.begin(), candidates.end(), parent) != candidates.end();
            if (placed) matches.push_back(index);
        }
        candidates = std::move(matches);
        if (candidates.empty()) return kNoNode;
    }
    return candidates.back();
}

}  // namespace host
