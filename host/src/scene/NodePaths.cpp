#include "NodePaths.h"

#include <unordered_map>
#include <utility>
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

namespace {

// A node of one name and where its upward path has got to.
struct PathMember {
    std::size_t node;
    std::size_t ancestor;  // the last node of the path read so far
    std::string path;
};

std::string fullPathOf(const Scene& scene, std::size_t index) {
    std::string path;
    // Parents come before their children, so the walk ends; the count guards a scene built
    // by hand with a loop.
    for (std::size_t at = index, steps = 0; at != kNoNode && steps <= scene.nodeCount(); at = scene.node(at).parent, ++steps) {
        path = "|" + scene.node(at).name + path;
    }
    return path;
}

// members share their upward paths so far; each gets its path once no other member shares
// it, or its full path when its own path ends while others still share it.
void refinePaths(const Scene& scene, std::vector<PathMember> members, std::unordered_map<std::size_t, std::string>& out) {
    while (members.size() > 1) {
        std::unordered_map<std::string, std::vector<PathMember>> byParentName;
        std::vector<std::string> order;
        for (PathMember& member : members) {
            const std::size_t parent = scene.node(member.ancestor).parent;
            if (parent == kNoNode) {
                out[member.node] = fullPathOf(scene, member.node);
                continue;
            }
            const std::string& name = scene.node(parent).name;
            auto& group = byParentName[name];
            if (group.empty()) order.push_back(name);
            member.ancestor = parent;
            member.path = name + "|" + member.path;
            group.push_back(std::move(member));
        }
        members.clear();
        for (std::size_t i = 0; i < order.size(); ++i) {
            std::vector<PathMember>& group = byParentName[order[i]];
            if (i + 1 == order.size()) {
                members = std::move(group);
            } else {
                refinePaths(scene, std::move(group), out);
            }
        }
    }
    for (PathMember& member : members) out[member.node] = std::move(member.path);
}

}  // namespace

const std::string& partialPathName(const Scene& scene, std::size_t index) {
    // The only node of its name is named by its name; most are, and keep no path.
    if (scene.names().isAlone(index)) return scene.node(index).name;
    std::unordered_map<std::size_t, std::string>& known = scene.partialPaths();
    auto found = known.find(index);
    if (found != known.end()) return found->second;
    std::vector<PathMember> members;
    for (std::size_t same : scene.nodesNamed(scene.node(index).name)) {
        if (scene.isDagNode(same)) members.push_back({same, same, scene.node(same).name});
    }
    refinePaths(scene, std::move(members), known);
    // A node that is no DAG node is its own name.
    return known.emplace(index, scene.node(index).name).first->second;
}


}  // namespace host
