#include "PageFile.h"
#include "PagePieces.h"
#include "Site.h"

#include <functional>
#include <ostream>

namespace telvorin {
namespace {

void writeSiteBar(std::ostream& page) { page << kBarStart << kBarLinks << "</PRE>\n"; }

// A page of the site that lists something: its title, the bar, its heading, the list, the bar.
bool writeListPage(const std::string& directory, RunLog& log, const char* fileName, const char* title,
                   const char* heading, const std::function<void(std::ostream&)>& writeList) {
    return writePageFile(directory + fileName, {}, log, [&](std::ostream& page) {
        page << pageStart(title);
        writeSiteBar(page);
        page << "<h1><center><font COLOR=\"#880011\">" << heading << "</font></center></h1>\n";
        writeList(page);
        writeSiteBar(page);
    });
}

}  // namespace

bool writeIndexPage(const std::string& directory, RunLog& log) {
    return writePageFile(directory + "index.html", {}, log, [](std::ostream& page) {
        page << pageStart("Index")
             << "<h1><center><font COLOR=\"#880011\">Index</font></center></h1><br><br>\n"
             << "<h2><center><a href=\"todo.html\">To Do List</a></center></h2><br><br>\n"
             << "<h2><center><a href=\"files.html\">Scene File List</a></center></h2><br><br>\n";
    });
}

bool writeFilesPage(const SceneList& run, const std::string& directory, RunLog& log) {
    return writeListPage(directory, log, "files.html", "FileList", "Scene File List", [&](std::ostream& page) {
        // "</h2></center>" closes its tags out of order, as the page always has: links and
        // saved copies of the page depend on its bytes, and browsers show it right.
        for (const auto& record : run) {
            page << "<h2><center><a href=\"" << encodeLink(scenePageFileName(record->scenePath)) << "\">"
                 << escapeText(record->scenePath) << "</a>" << "</h2></center><br><br>\n";
        }
    });
}

bool writeTodoPage(const SceneList& run, const std::string& directory, RunLog& log) {
    return writeListPage(directory, log, "todo.html", "To Do List", "To Do List", [&](std::ostream& page) {
        for (const auto& record : run) {
            const std::string scenePage = scenePageFileName(record->scenePath);
            page << "<h2><a href=\"" << encodeLink(scenePage) << "\">" << escapeText(record->scenePath) << "</a></h2><PRE>\n";
            // Each to-do's "<i>" is left open, as the page always had it; the "</PRE>"
            // after the scene's list ends it in every browser.
            for (const NodeNotes& node : record->nodes) {
                if (node.todo.empty()) continue;
                page << "    <b><a href=\"" << encodeLink(nodePageFileName(scenePage, node.name)) << "\">"
                     << escapeText(node.name) << "</a>" << "</b><br>        <i>" << allowlistedNotes(node.todo) << "\n";
            }
            page << "</PRE>\n";
        }
    });
}

}  // namespace telvorin
