#include "PageFile.h"
#include "PagePieces.h"
#include "Site.h"

#include <fstream>
#include <iterator>

namespace telvorin {
namespace {

constexpr const char kUsedByHeading[] = "<h2>Used By</h2>\n<PRE>\n";
constexpr const char kPreEnd[] = "</PRE>\n";

std::string usedBySection(const std::vector<SceneUser>& users) {
    if (users.empty()) return {};
    std::string section = kUsedByHeading;
    for (const SceneUser& user : users) {
        section += user.page.empty() ? "    " + escapeText(user.scene) + "\n"
                                     : "    <a href=\"" + encodeLink(user.page) + "\">" + escapeText(user.scene) + "</a>\n";
    }
    return section + kPreEnd;
}

}  // namespace

bool setUsedBySection(const std::string& pagePath, const std::string& scene, const std::vector<SceneUser>& users, std::string& why) {
    std::string page;
    {
        // Read as it was written, in text mode (its line ends are CR LF on Windows), and
        // closed before it is replaced: Windows replaces no file that is open.
        std::ifstream in(pagePath);
        if (!in) return true;
        page.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The section goes after the scene's files, before its nodes or the foot's bar: above
    // them all a page shows is escaped, so the first of these is the page's own.
    const std::string heading = "<h1><center><font COLOR=\"#880011\">" + escapeText(scene) + "</font></center></h1>\n";
    const std::size_t headingAt = page.find(heading);
    const std::size_t nodes = page.find("<h2>Scene Nodes</h2></br>\n");
    const std::size_t bar = page.find(std::string(kBarStart) + kBarLinks);
    const std::size_t before = std::min(nodes, bar);
    if (before == std::string::npos || (!scene.empty() && (headingAt == std::string::npos || headingAt > before))) return true;
    std::size_t start = page.find(kUsedByHeading);
    std::size_t end = before;
    if (start != std::string::npos && start < before) {
        end = page.find(kPreEnd, start);
        end = end == std::string::npos ? before : end + sizeof kPreEnd - 1;
    } else {
        start = before;
    }
    const std::string changed = page.substr(0, start) + usedBySection(users) + page.substr(end);
    if (changed == page) return true;
    ReplacingFile file(pagePath, LinkAtPath::Replaced);
    file.write(changed);
    if (!file.commit()) {
        why = file.failure();
        return false;
    }
    return true;
}

}  // namespace telvorin
