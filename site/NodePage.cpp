#include "PageFile.h"
#include "PagePieces.h"
#include "Site.h"

namespace telvorin {
namespace {

void writeSection(std::ostream& page, const char* heading, const std::string& text) {
    if (!text.empty()) page << "<h3>" << heading << "</h3><br>" << text << "<br><br>\n";
}

}  // namespace

bool writeNodePage(const NodeNotes& node, const std::string& pagePath, const std::string& scenePath) {
    const std::string scenePage = scenePageFileName(scenePath);
    const std::string path = pagePath + nodePageFileName("", node.name);
    // A node name comes from the scene file: it must not lead the page out of the folder.
    if (node.name.find_first_of("/\\") != std::string::npos) {
        showError("ERROR writing " + path + "\n");
        return false;
    }
    return writePageFile(path, [&](std::ostream& page) {
        page << "<html><head><title>" << node.name << "</title></head>\n";
        writeBarWithLink(page, scenePage, scenePath);
        page << "<h1><center><font COLOR=\"#880011\">" << node.name << "</font></center></h1>\n"
             << "<h3>Type</h3><br>" << node.typeName << "<br><br>\n";
        writeSection(page, "Brief", node.brief);
        writeSection(page, "Author", node.author);
        writeSection(page, "Date", node.date);
        writeSection(page, "Requires", node.requirements);
        writeSection(page, "Notes", node.notes);
        writeSection(page, "ToDo", node.todo);
        writeBarWithLink(page, scenePage, scenePath);
        page << "</body></html>\n";
    });
}

}  // namespace telvorin
