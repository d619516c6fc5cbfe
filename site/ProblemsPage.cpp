/*
 * Collects the problems of scenes as they are reported and writes them as problems.html.
 * addProblems turns scenes that did not open and files found elsewhere into finished list items in
 * asideSpill_, keeping only their spans in memory, while missing files are grouped by path in
 * missing_ with their users. writeProblems then puts these lists together with the page failures
 * in the run's log. It shows what has been gathered so far, so scenes have to be added before it,
 * and a page that fails later is not listed.
 */
#include "SiteOverview.h"

#include "PageFile.h"
#include "PagePieces.h"

namespace telvorin {
namespace {

// A scene linked to its page, where it has one.
std::string sceneShown(const std::string& scene, const std::string& scenePage) {
    if (scenePage.empty()) return escapeText(scene);
    return "<a href=\"" + encodeLink(scenePage) + "\">" + escapeText(scene) + "</a>";
}

// Returns finished HTML with its parts already escaped; callers must not escape it again. An empty
// node means the finding named none.
std::string userShown(const SiteOverview::User& user) {
    std::string shown = sceneShown(user.scene, user.scenePage);
    if (!user.node.empty()) shown += ", node " + escapeText(user.node);
    return shown;
}

void writeNone(std::ostream& page) { page << "<p>None</p>\n"; }
void writeNotChecked(std::ostream& page) { page << "<p>Not checked: the run was made without --check.</p>\n"; }

}  // namespace

void SiteOverview::addProblems(const ReportedScene& scene, const std::vector<Finding>& findings) {
    // The item is escaped before it is spilled, since writeProblems copies spans into the page as
    // they are.
    if (!scene.record) notOpened_.push_back(asideSpill_.append("<li>" + escapeText(scene.path) + ": " + escapeText(scene.error) + "</li>\n"));
    // A scene without a record has no page, and the empty name makes sceneShown write it without a
    // link.
    const std::string scenePage = scene.record ? sceneFileName(scene.record->pagePath) : "";
    for (const Finding& finding : findings) {
        const std::string file = finding.file.value_or("");
        const User user{scene.path, scenePage, finding.node.value_or("")};
        // One entry for each path, however many scenes miss it, and one user for each finding: two
        // nodes of a scene that miss the same file are listed separately.
        if (tellsOfAMissingFile(finding.kind)) missing_[missingFileOf(finding)].push_back(user);
        if (finding.kind != FindingKind::FoundElsewhere) continue;
        foundElsewhere_.push_back(asideSpill_.append("<li>" + escapeText(file) + " (" + userShown(user) + ") found as " +
                                                escapeText(finding.resolved.value_or("")) + "</li>\n"));
    }
}

bool SiteOverview::writeProblems(RunLog& log) {
    // Checked before the page is begun, because two of its lists exist only in the spill.
    if (!spillReadable(log, "problems.html", asideSpill_)) return false;
    // The pages this run could not write, as far as it has gone.
    std::vector<const Finding*> pagesNotWritten;
    // The pointers lead into log.failures, so nothing may be added to it while the page's body is
    // being written.
    for (const RunLog::Failure& failure : log.failures) {
        if (failure.finding.kind == FindingKind::PageNotWritten) pagesNotWritten.push_back(&failure.finding);
    }
    // Reads the items back one span at a time, in the order they were added, rather than joining
    // them in memory first.
    const auto writeSpans = [this](std::ostream& page, const std::vector<SpilledText::Span>& spans) {
        if (spans.empty()) return writeNone(page);
        page << "<ul>\n";
        for (const SpilledText::Span& span : spans) page << asideSpill_.read(span);
        page << "</ul>\n";
    };
    return writePageFile(directory_ + "problems.html", {}, log, [&](std::ostream& page) {
        page << sitePageStart("Problems") << "<h2>Scenes Not Opened</h2>\n";
        writeSpans(page, notOpened_);
        page << "<h2>Pages Not Written</h2>\n";
        if (pagesNotWritten.empty()) {
            writeNone(page);
        } else {
            page << "<ul>\n";
            // Under its heading a failure needs no "ERROR" before its words.
            for (const Finding* failure : pagesNotWritten) {
                const std::string& message = failure->message;
                // "ERROR " is six characters long, so "ERROR no space" is shown as "no space". A
                // message without that start, or shorter than it, is shown whole.
                const std::size_t words = message.compare(0, 6, "ERROR ") == 0 ? 6 : 0;
                page << "<li>" << escapeText(controlBytesShown(message.substr(words))) << "</li>\n";
            }
            page << "</ul>\n";
        }
        page << "<h2>Missing Files</h2>\n";
        // Without --check an empty list would prove nothing, so the page says that instead of
        // "None".
        if (!settings_.checked) {
            writeNotChecked(page);
        } else if (missing_.empty()) {
            writeNone(page);
        } else {
            page << "<ul>\n";
            for (const auto& [path, users] : missing_) {
                // The id is made from the encoded path, which keeps spaces and quotes out of it; a
                // link to this entry has to build its fragment from the same encoding.
                page << "<li id=\"missing-" << encodeLink(path) << "\">" << escapeText(path) << ", used by:\n<ul>\n";
                for (const User& user : users) page << "<li>" << userShown(user) << "</li>\n";
                page << "</ul></li>\n";
            }
            page << "</ul>\n";
        }
        page << "<h2>Files Found Only Elsewhere</h2>\n";
        if (settings_.checked) {
            writeSpans(page, foundElsewhere_);
        } else {
            writeNotChecked(page);
        }
        page << sitePageEnd();
    });
}

}  // namespace telvorin
