#include "PageFile.h"
#include "PagePieces.h"
#include "PageWriter.h"
#include "Site.h"

#include <algorithm>
#include <set>

namespace telvorin {
namespace {

void writeSceneInfo(std::ostream& page, const SceneRecord& record) {
    page << "<h2>Scene Info</h2>\n<PRE>"
         << "\n    Number Of Meshes         = " << record.meshCount
         << "\n    Number Of Nurbs Surfaces = " << record.surfaceCount
         << "\n    Number Of Materials      = " << record.materialCount
         << "\n    Number Of Lights         = " << record.lightCount << "\n</PRE>\n";
}

// "   <b>(missing)</b>" after a file the run checked and found nowhere.
const char* missingMark(const SceneRecord& record, const std::string& file, const ScenePageLinks& links) {
    if (!links.marksMissing) return "";
    const auto lookup = record.fileLookups.find(file);
    return lookup != record.fileLookups.end() && lookup->second.presence == Presence::Missing ? "   <b>(missing)</b>" : "";
}

void writeTextures(std::ostream& page, const SceneRecord& record, const ScenePageLinks& links) {
    if (record.textures.empty()) return;
    page << "<h2>Texture Files</h2>\n<PRE>\n";
    for (const auto& [node, fileName] : record.textures) {
        page << "    <b>" << escapeText(node) << ":</b>   <i>" << escapeText(fileName) << "</i>" << missingMark(record, fileName, links) << '\n';
    }
    page << "</PRE>\n";
}

// The files of the scene's other nodes that load them, with their kind.
void writeOtherFiles(std::ostream& page, const SceneRecord& record, const ScenePageLinks& links) {
    const bool any = std::any_of(record.files.begin(), record.files.end(), [](const DependencyFile& file) { return !isFileNode(file); });
    if (!any) return;
    page << "<h2>Other Files</h2>\n<PRE>\n";
    for (const DependencyFile& file : record.files) {
        if (isFileNode(file)) continue;
        page << "    <b>" << escapeText(file.node) << ":</b>   <i>" << escapeText(file.file) << "</i>   (" << escapeText(file.kind)
             << ")" << missingMark(record, file.file, links) << "\n";
    }
    page << "</PRE>\n";
}

// A reference that is a scene of the run links to its page.
void writeReferences(std::ostream& page, const SceneRecord& record, const ScenePageLinks& links) {
    if (record.references.empty()) return;
    page << "<h2>Referenced Files</h2>\n<PRE>\n";
    for (const std::string& path : record.references) {
        const std::string scenePage = links.scenes ? referencePage(record, path, *links.scenes) : std::string();
        if (scenePage.empty()) {
            page << "    " << escapeText(path) << '\n';
        } else {
            page << "    <a href=\"" << encodeLink(scenePage) << "\">" << escapeText(path) << "</a>\n";
        }
    }
    page << "</PRE>\n";
}

}  // namespace

bool claimScenePage(SceneRecord& record, const ScenePageNames& names, std::size_t scene, const std::string& directory, RunLog& log) {
    record.pagePath = directory + names.fileOf(scene);
    const std::optional<std::size_t> earlier = names.earlierWithPage(scene);
    if (!earlier) return true;
    filePageFailure(log, {record.scenePath, std::nullopt}, record.pagePath,
                    "ERROR two scenes share the page " + record.pagePath + ": " + names.pathOf(*earlier) + " and " + record.scenePath);
    return false;
}

bool ScenePages::sharedWithOtherKind(Kind kind, const std::string& pagePath, std::size_t owner) {
    // A scene page that is a node page's too holds ".html_"; a node page that is a scene
    // page's ends as one, in ".ma.html" or ".mb.html".
    const auto endsIn = [&](const char* ending) {
        const std::size_t length = std::char_traits<char>::length(ending);
        return pagePath.size() >= length && pagePath.compare(pagePath.size() - length, length, ending) == 0;
    };
    const bool eitherKind = pagePath.find(".html_") != std::string::npos && (endsIn(".ma.html") || endsIn(".mb.html"));
    if (!eitherKind) return false;
    const auto [claimed, added] = eitherKind_.try_emplace(pagePath, kind, owner);
    return !added && claimed->second.first != kind && (!acrossOwnersOnly_ || claimed->second.second != owner);
}

namespace {

void fileSceneAndNode(RunLog& log, const SceneRecord& record, const std::optional<std::string>& nodeName, const std::string& pagePath) {
    filePageFailure(log, {record.scenePath, nodeName}, pagePath, "ERROR a scene and a node share the page " + pagePath);
}

}  // namespace

void checkPagesAcrossShards(const SceneRecord& record, std::size_t shard, ScenePages& pages, RunLog& log) {
    if (pages.sharedWithOtherKind(ScenePages::Kind::Scene, record.pagePath, shard)) fileSceneAndNode(log, record, std::nullopt, record.pagePath);
    for (const NodeNotes& node : record.nodes) {
        const std::string nodePage = nodePageFileName(record.pagePath, node.name);
        if (pages.sharedWithOtherKind(ScenePages::Kind::Node, nodePage, shard)) fileSceneAndNode(log, record, node.name, nodePage);
    }
}

bool writeScenePage(SceneRecord& record, ScenePages& pages, const std::string& directory, RunLog& log, const ScenePageLinks& links,
                    const Workers* workers) {
    if (log.pagesWritten >= kMostPagesPerRun) {
        filePageFailure(log, {record.scenePath, std::nullopt}, record.pagePath,
                        "ERROR " + record.scenePath + ": " + std::to_string(kMostPagesPerRun) + " pages, a run's most; this scene gets none");
        return false;
    }
    bool written = true;
    // Node pages go to the writer; what the scene files itself is filed after them.
    PageWriter writer(workers);
    const auto reportSceneAndNode = [&](const std::optional<std::string>& nodeName, const std::string& pagePath) {
        writer.drain(log);
        fileSceneAndNode(log, record, nodeName, pagePath);
        written = false;
    };
    if (pages.sharedWithOtherKind(ScenePages::Kind::Scene, record.pagePath)) reportSceneAndNode(std::nullopt, record.pagePath);
    const std::string scenePage = sceneFileName(record.pagePath);
    const auto reportSharedPage = [&](const std::string& nodeName) {
        writer.drain(log);
        filePageFailure(log, {record.scenePath, nodeName}, record.pagePath + nodePageFileName("", nodeName),
                        "ERROR two nodes share the page " + record.pagePath + nodePageFileName("", nodeName));
        written = false;
    };
    for (const std::string& name : record.nodesNamedTwice) reportSharedPage(name);
    written &= writePageFile(record.pagePath, {record.scenePath, std::nullopt}, log, [&](std::ostream& page) {
        // The scene page has its own bars: Index, Files, To Do at the top, and at the foot the
        // node pages' bar whose fourth link is the scene file itself. The "<body>" after the
        // heading and the "</br>" tags are what the pages have always held; browsers take them.
        page << pageStart(record.scenePath) << "\n"
             << "<PRE>\n"
             << "<a HREF=\"index.html\">Index</a>    <a HREF=\"files.html\">Files</a>"
             << "    <a HREF=\"todo.html\">To Do</a>\n</PRE>\n\n"
             << "<h1><center><font COLOR=\"#880011\">" << escapeText(record.scenePath)
             << "</font></center></h1>\n<body>\n\n";
        writeSceneInfo(page, record);
        writeTextures(page, record, links);
        writeOtherFiles(page, record, links);
        writeReferences(page, record, links);
        if (!record.nodes.empty()) {
            page << "<h2>Scene Nodes</h2></br>\n";
            std::set<std::string> pageFiles;
            std::size_t nodePages = 0;
            std::optional<ScenesNamed> named;
            if (links.scenes) named.emplace(record, *links.scenes);
            for (const NodeNotes& node : record.nodes) {
                // Budgets: a scene of a thousand references to one large rig stops here, not at
                // a full disk.
                const bool sceneFull = nodePages == kMostNodePagesPerScene;
                // The run's count is exact before it is judged: the pages in flight are drained.
                if (sceneFull || log.pagesWritten + writer.inFlight() + 1 >= kMostPagesPerRun) written &= writer.drain(log);
                if (sceneFull || log.pagesWritten + 1 >= kMostPagesPerRun) {
                    const std::string limit = sceneFull ? std::to_string(kMostNodePagesPerScene) + " node pages, a scene's most"
                                                        : std::to_string(kMostPagesPerRun) + " pages, a run's most";
                    filePageFailure(log, {record.scenePath, std::nullopt}, "",
                                    "ERROR " + record.scenePath + ": " + limit + "; its other nodes get no page or entry");
                    written = false;
                    break;
                }
                ++nodePages;
                // Two names that map to one page file: the first keeps it. Only names that
                // can share one are remembered, which most are not.
                if (nodePageFileNameMayBeShared(node.name) && !pageFiles.insert(nodePageFileName("", node.name)).second) {
                    reportSharedPage(node.name);
                    continue;
                }
                const std::string nodePage = nodePageFileName(record.pagePath, node.name);
                if (pages.sharedWithOtherKind(ScenePages::Kind::Node, nodePage)) reportSceneAndNode(node.name, nodePage);
                written &= writeNodePage(node, record, log, named ? &*named : nullptr, &writer);
                writeNodeEntry(page, node, scenePage);
            }
        }
        written &= writer.drain(log);
        page << barWithLink(sceneFileLink(record.scenePath, directory), record.scenePath);
        page << "</body></html>\n";
    });
    return written;
}

void writeNodeEntry(std::ostream& page, const NodeNotes& node, const std::string& scenePageFile) {
    page << "<h3><a href=\"" << encodeLink(nodePageFileName(scenePageFile, node.name)) << "\">" << escapeText(node.name)
         << "</a></h3></br><i>" << allowlistedNotes(node.brief) << "</i></br></br>\n";
}

}  // namespace telvorin
