/*
 * Builds the HTML page of one node in memory and hands it over as a single string to be written.
 * The page's path comes first, and a node name that can't be part of a file name ends the work
 * there with a logged failure. Otherwise the sections are appended in reading order between two
 * copies of the same link bar.
 */
#include "PageFile.h"
#include "PagePieces.h"
#include "PageWriter.h"
#include "Site.h"

#include <utility>

namespace telvorin {
namespace {

// Appends shown as it stands, so callers must pass text already made fit for HTML. The test is on
// that prepared text: a section with nothing to show loses its heading too.
void appendSection(std::string& page, const char* heading, const std::string& shown) {
    if (shown.empty()) return;
    page.append("<h3>").append(heading).append("</h3><br>").append(shown).append("<br><br>\n");
}

}  // namespace

bool writeNodePage(const NodeNotes& node, const SceneRecord& record, RunLog& log, ScenesNamed* scenes, PageWriter* writer) {
    const std::string& pagePath = record.pagePath;
    const std::string& scenePath = record.scenePath;
    // The bare file name is enough for the link back, as both pages stand in one folder.
    const std::string scenePage = sceneFileName(pagePath);
    // The node's part is added to the whole scene page path: "out/a.html" and node "n:x" give
    // "out/a.html_n-x.html".
    const std::string path = pagePath + nodePageFileName("", node.name);
    // A node name comes from the scene file: it must not lead the page out of the folder.
    const PageOwner owner{scenePath, node.name};
    // nodePageFileName replaces only ":" and "|", so separators would still be in path here.
    if (node.name.find_first_of("/\\") != std::string::npos) {
        // After the pages before it.
        if (writer) writer->drain(log);
        filePageFailure(log, owner, path, writingFailure(path, "the node name holds \"/\" or \"\\\""));
        return false;
    }
    // Node pages are most of a site: the page is put together in memory and handed over in
    // one piece.
    const std::string bar = barWithLink(encodeLink(scenePage), scenePath);
    std::string text;
    // Only an estimate: escaping may lengthen the text, and the string then grows by itself.
    text.reserve(512 + 2 * bar.size() + node.brief.size() + node.author.size() + node.date.size() +
                 node.requirements.size() + node.notes.size() + node.todo.size());
    const std::string name = escapeText(node.name);
    text.append(pageStart(node.name)).append(bar);
    text.append("<h1><center><font COLOR=\"#880011\">").append(name).append("</font></center></h1>\n");
    text.append("<h3>Type</h3><br>").append(escapeText(node.typeName)).append("<br><br>\n");
    appendSection(text, "Brief", allowlistedNotes(node.brief));
    appendSection(text, "Author", allowlistedNotes(node.author));
    appendSection(text, "Date", allowlistedNotes(node.date));
    // Without scenes no word gets a link, and the null pointer is never followed.
    const auto linkOf = [&](const std::string& word) {
        return scenes ? encodeLink(scenes->pageOf(word)) : std::string();
    };
    appendSection(text, "Requires", scenes ? allowlistedNotesWithLinks(node.requirements, linkOf) : allowlistedNotes(node.requirements));
    appendSection(text, "Notes", allowlistedNotes(node.notes));
    appendSection(text, "ToDo", allowlistedNotes(node.todo));
    text.append(bar).append("</body></html>\n");
    // text is moved from here on, so nothing after this may read it.
    if (writer) return writer->write(path, owner, std::move(text), log);
    return PageWriter(nullptr).write(path, owner, std::move(text), log);
}

}  // namespace telvorin
