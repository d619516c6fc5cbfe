#include "SiteOverview.h"

#include "PageFile.h"
#include "PagePieces.h"

#include <algorithm>
#include <numeric>

namespace telvorin {
namespace {

std::vector<std::string> namesOf(const ReferenceGraph& graph, const std::vector<std::uint32_t>& scenes) {
    std::vector<std::string> names;
    for (const std::uint32_t scene : scenes) names.push_back(sceneFileName(graph.scenes[scene].shown));
    return names;
}

// The scenes, each linked to its page where it has one, in byte order of what is shown.
void writeSceneList(std::ostream& page, const ReferenceGraph& graph, std::vector<std::uint32_t> scenes) {
    if (scenes.empty()) {
        page << "<p>None</p>\n";
        return;
    }
    std::sort(scenes.begin(), scenes.end(), [&](std::uint32_t a, std::uint32_t b) { return graph.scenes[a].shown < graph.scenes[b].shown; });
    page << "<ul>\n";
    for (const std::uint32_t scene : scenes) {
        const std::string href = graph.hrefOf(scene);
        const std::string shown = escapeText(graph.scenes[scene].shown);
        page << "<li>" << (href.empty() ? shown : "<a href=\"" + href + "\">" + shown + "</a>") << "</li>\n";
    }
    page << "</ul>\n";
}

}  // namespace

bool SiteOverview::writeReferences(RunLog& log) {
    if (!spillReadable(log, "references.html", treeSpill_)) return false;
    std::vector<std::uint32_t> order(graph_.scenes.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) { return graph_.scenes[a].shown < graph_.scenes[b].shown; });
    const auto hrefOf = [this](std::uint32_t scene) { return graph_.hrefOf(scene); };
    return writePageFile(directory_ + "references.html", {}, log, [&](std::ostream& page) {
        page << sitePageStart("References") << "<p>Every scene that references another or is referenced, in byte order.</p>\n";
        if (order.empty()) page << "<p>None</p>\n";
        for (const std::uint32_t at : order) {
            const ReferenceGraph::Scene& scene = graph_.scenes[at];
            const std::string href = graph_.hrefOf(at);
            const std::string shown = escapeText(scene.shown);
            page << "<h2>" << (href.empty() ? shown : "<a href=\"" + href + "\">" + shown + "</a>")
                 << (scene.inRun ? "" : " <small>(not a scene of this run)</small>") << "</h2>\n"
                 << referencePicture(sceneFileName(scene.shown), namesOf(graph_, scene.users), namesOf(graph_, scene.uses)) << "<h3>Uses</h3>\n";
            if (scene.hasTree) {
                page << LinkedText::decoded(treeSpill_.read(scene.tree), hrefOf);
            } else {
                writeSceneList(page, graph_, scene.uses);
            }
            page << "<h3>Used By</h3>\n";
            writeSceneList(page, graph_, scene.users);
        }
        page << sitePageEnd();
    });
}

}  // namespace telvorin
