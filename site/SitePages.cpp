#include "PageFile.h"
#include "PagePieces.h"
#include "Site.h"

#include <functional>
#include <ostream>

namespace telvorin {
namespace {

void writeSiteBar(std::ostream& page) { page << kBarStart << kBarLinks << "</PRE>\n"; }

// A page of the site that lists something: its title, the bar, its heading, the list, the bar.
bool writeListPage(const char* fileName, const char* title, const char* heading,
                   const std::function<void(std::ostream&)>& writeList) {
    return writePageFile(outputDirectory + fileName, [&](std::ostream& page) {
        page << "<html><head><title>" << title << "</title></head>\n";
        writeSiteBar(page);
        page << "<h1><center><font COLOR=\"#880011\">" << heading << "</font></center></h1>\n";
        writeList(page);
        writeSiteBar(page);
    });
}

}  // namespace

bool writeIndexPage() {
    return writePageFile(outputDirectory + "index.html", [](std::ostream& page) {
        page << "<html><head><title>Index</title></head>\n"
             << "<h1><center><font COLOR=\"#880011\">Index</font></center></h1><br><br>\n"
             << "<h2><center><a href=\"todo.html\">To Do List</a></center></h2><br><br>\n"
             << "<h2><center><a href=\"files.html\">Scene File List</a></center></h2><br><br>\n";
    });
}

bool writeFilesPage() {
    return writeListPage("files.html", "FileList", "Scene File List", [](std::ostream& page) {
        for (const auto& record : sceneList) {
            page << "<h2><center><a href=\"" << scenePageFileName(record->scenePath) << "\">"
                 << record->scenePath << "</a>" << "</h2></center><br><br>\n";
        }
    });
}

bool writeTodoPage() {
    return writeListPage("todo.html", "To Do List", "To Do List", [](std::ostream& page) {
        for (const auto& record : sceneList) {
            const std::string scenePage = scenePageFileName(record->scenePath);
            page << "<h2><a href=\"" << scenePage << "\">" << record->scenePath << "</a></h2><PRE>\n";
            for (const NodeNotes& node : record->nodes) {
                if (node.todo.empty()) continue;
                page << "    <b><a href=\"" << nodePageFileName(scenePage, node.name) << "\">" << node.name
                     << "</a>" << "</b><br>        <i>" << node.todo << "\n";
            }
            page << "</PRE>\n";
        }
    });
}

}  // namespace telvorin
