/*
 * Turns the author notes of each scene's nodes into list rows and writes them out as one page
 * grouped by author. While scenes are added, the row texts go to a spill and only an author number
 * and the text's place stay in the row list. The page is written after the last scene: the rows
 * are sorted by author name and each text is read back as it is needed.
 */
#include "SiteOverview.h"

#include "PageFile.h"
#include "PagePieces.h"

#include <algorithm>
#include <set>

namespace telvorin {

std::vector<std::pair<std::string, std::string>> authorRowsOf(const SceneRecord& record) {
    std::vector<std::pair<std::string, std::string>> rows;
    const std::string scenePage = sceneFileName(record.pagePath);
    // How every row of the scene ends, made once: a scene's nodes mostly have their authors.
    std::string sceneLink;
    for (const NodeNotes& node : record.nodes) {
        std::set<std::string> named;
        for (const NoteItem& item : node.items) {
            // The insert comes last, so only author items with text enter the set; an author noted
            // twice on one node gives one row.
            if (item.tag != "author" || item.text.empty() || !named.insert(item.text).second) continue;
            if (sceneLink.empty()) sceneLink = "</a> in <a href=\"" + encodeLink(scenePage) + "\">" + escapeText(record.scenePath) + "</a></li>\n";
            rows.emplace_back(item.text, "<li><a href=\"" + encodeLink(nodePageFileName(scenePage, node.name)) + "\">" + escapeText(node.name) + sceneLink);
        }
    }
    return rows;
}

void SiteOverview::addAuthors(const SceneRecord& record) {
    for (const auto& [author, row] : authorRowsOf(record)) {
        // The number offered is the size of authors_ before the push, so it is the new name's
        // index there. Authors A, B, A get 0, 1, 0.
        const auto [at, added] = authorNumbers_.try_emplace(author, static_cast<std::uint32_t>(authors_.size()));
        if (added) authors_.push_back(author);
        authorRows_.push_back({at->second, ReferenceGraph::kNone, authorsSpill_.append(row)});
    }
}

bool SiteOverview::writeAuthors(RunLog& log) {
    if (!spillReadable(log, "authors.html", authorsSpill_)) return false;
    // Numbers follow first appearance, so names are compared; stability keeps an author's rows in
    // the order they were added.
    std::stable_sort(authorRows_.begin(), authorRows_.end(),
                     [this](const Row& a, const Row& b) { return authors_[a.group] < authors_[b.group]; });
    return writePageFile(directory_ + "authors.html", {}, log, [&](std::ostream& page) {
        page << sitePageStart("Authors");
        if (authorRows_.empty()) page << "<p>None</p>\n";
        for (std::size_t i = 0; i < authorRows_.size(); ++i) {
            const bool first = i == 0 || authorRows_[i - 1].group != authorRows_[i].group;
            if (first) page << "<h2>" << escapeText(authors_[authorRows_[i].group]) << "</h2>\n<ul>\n";
            page << authorsSpill_.read(authorRows_[i].text);
            if (i + 1 == authorRows_.size() || authorRows_[i + 1].group != authorRows_[i].group) page << "</ul>\n";
        }
        page << sitePageEnd();
    });
}

}  // namespace telvorin
