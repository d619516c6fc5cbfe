#include "InTurn.h"
#include "PageFile.h"
#include "PagePieces.h"
#include "Site.h"
#include "SiteOverview.h"
#include "TelvorinVersion.h"

#include <ostream>
#include <sstream>
#include <utility>

namespace telvorin {
namespace {

void writeSiteBar(std::ostream& page) { page << kBarStart << kBarLinks << "</PRE>\n"; }

// The start of a page of the site that lists something: its title, the bar and its heading;
// the list follows, then the bar again.
std::string listPageStart(const char* title, const char* heading) {
    std::ostringstream page;
    page << pageStart(title);
    writeSiteBar(page);
    page << "<h1><center><font COLOR=\"#880011\">" << heading << "</font></center></h1>\n";
    return page.str();
}

std::string listPageEnd() {
    std::ostringstream page;
    writeSiteBar(page);
    return page.str();
}

constexpr std::pair<const char*, const char*> kOverviewPages[] = {
    {"library.html", "Library"}, {"problems.html", "Problems"}, {"references.html", "References"}, {"authors.html", "Authors"}};
// The scenes waiting for each of the lists' workers: a few dozen keep it busy; more would
// only hold their records. A scene weighs its nodes beside its own part, so that what waits
// holds about one large scene at most.
constexpr std::size_t kSceneWeight = 1024;
constexpr std::size_t kMostWeightWaiting = 64 * kSceneWeight;

constexpr char kFilesPage[] = "files.html";
constexpr char kToDoPage[] = "todo.html";

}  // namespace

// The links to the two lists and to the overview pages, in one form, then the run in one line.
bool writeIndexPage(const std::string& directory, RunLog& log, const SiteCounts& counts, std::size_t filesMissing, const SiteSettings& settings) {
    std::ostringstream summary;
    summary << counts.scenes << (counts.scenes == 1 ? " scene, " : " scenes, ") << counts.opened << " opened, " << counts.documentedNodes
            << (counts.documentedNodes == 1 ? " documented node, " : " documented nodes, ") << counts.toDos
            << (counts.toDos == 1 ? " to-do, " : " to-dos, ");
    if (settings.checked) {
        summary << filesMissing << (filesMissing == 1 ? " file missing" : " files missing");
    } else {
        summary << "files not checked";
    }
    summary << "; telvorin " << TELVORIN_VERSION << ", " << settings.runDate;
    return writePageFile(directory + "index.html", {}, log, [&](std::ostream& page) {
        page << pageStart("Index") << "<h1><center><font COLOR=\"#880011\">Index</font></center></h1><br><br>\n"
             << "<h2><center><a href=\"todo.html\">To Do List</a></center></h2><br><br>\n"
             << "<h2><center><a href=\"files.html\">Scene File List</a></center></h2><br><br>\n";
        for (const auto& [file, name] : kOverviewPages) {
            page << "<h2><center><a href=\"" << file << "\">" << name << "</a></center></h2><br><br>\n";
        }
        page << "<p><center>" << escapeText(summary.str()) << "</center></p>\n";
    });
}

const std::vector<std::string>& sitePagesBesideIndex() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all{kFilesPage, kToDoPage};
        for (const auto& [file, name] : kOverviewPages) all.emplace_back(file);
        return all;
    }();
    return names;
}

// A list page being written: its file, made at once, takes each scene's piece as it comes.
struct SiteLists::ListPage {
    ListPage(const std::string& pagePath, const char* title, const char* heading) : path(pagePath), file(pagePath, LinkAtPath::Replaced) {
        file.write(listPageStart(title, heading));
    }
    std::string path;
    ReplacingFile file;
};

SiteLists::SiteLists(const std::string& directory, const SiteSettings& settings, const SiteWorkers& workers)
    : directory_(directory),
      settings_(settings),
      files_(std::make_unique<ListPage>(directory + kFilesPage, "FileList", "Scene File List")),
      todo_(std::make_unique<ListPage>(directory + kToDoPage, "To Do List", "To Do List")),
      overview_(std::make_unique<SiteOverview>(directory, settings)),
      workers_(workers),
      listsInTurn_(std::make_unique<InTurn>(workers.lists, kMostWeightWaiting)),
      overviewInTurn_(std::make_unique<InTurn>(workers.overview, kMostWeightWaiting)),
      authorsInTurn_(std::make_unique<InTurn>(workers.authors, kMostWeightWaiting)) {}

SiteLists::~SiteLists() = default;

void SiteLists::finishTurns() {
    listsInTurn_->finish();
    overviewInTurn_->finish();
    authorsInTurn_->finish();
}

void SiteLists::addScene(const ReportedScene& scene, std::vector<Finding> findings, std::shared_ptr<const SceneRecord> record) {
    if (scene.record && record.get() != scene.record) {
        // What the caller keeps is taken here, after the scenes before it.
        finishTurns();
        overview_->addScene(scene, findings);
        if (scene.record) overview_->addAuthors(*scene.record);
        return addToLists(scene);
    }
    // The overview's rows, the authors' and the lists' are made apart, each on its worker: one
    // thread for two of them would be slower than a run of tiny scenes it goes beside. The
    // last to let go frees the record.
    const std::size_t weight = kSceneWeight + (scene.record ? scene.record->nodes.size() : 0);
    overviewInTurn_->hand([this, scene, findings = std::move(findings), record] { overview_->addScene(scene, findings); }, weight);
    if (record) authorsInTurn_->hand([this, record] { overview_->addAuthors(*record); }, weight);
    listsInTurn_->hand([this, scene, record = std::move(record)] { addToLists(scene); }, weight);
}

void writeToDoSection(const SceneRecord& record, const std::function<void(const std::string&)>& write) {
    const std::string scenePage = sceneFileName(record.pagePath);
    write("<h2><a href=\"" + encodeLink(scenePage) + "\">" + escapeText(record.scenePath) + "</a></h2><PRE>\n");
    // Each to-do's "<i>" is left open, as the page always had it; the "</PRE>" after the
    // scene's list ends it in every browser.
    for (const NodeNotes& node : record.nodes) {
        if (node.todo.empty()) continue;
        write("    <b><a href=\"" + encodeLink(nodePageFileName(scenePage, node.name)) + "\">" + escapeText(node.name) + "</a>" +
              "</b><br>        <i>" + allowlistedNotes(node.todo) + "\n");
    }
    write("</PRE>\n");
}

void SiteLists::addToLists(const ReportedScene& scene) {
    if (!scene.record) return;
    const SceneRecord& record = *scene.record;
    std::ostringstream files;
    // "</h2></center>" closes its tags out of order, as the page always has: links and saved
    // copies of the page depend on its bytes, and browsers show it right.
    files << "<h2><center><a href=\"" << encodeLink(sceneFileName(record.pagePath)) << "\">" << escapeText(record.scenePath) << "</a>"
          << "</h2></center><br><br>\n";
    files_->file.write(files.str());
    // Node by node into the page's file, which buffers it: a scene of many to-dos is not held.
    writeToDoSection(record, [this](const std::string& piece) { todo_->file.write(piece); });
}

SceneRecord siteRecordOf(const SceneRecord& record) {
    SceneRecord site;
    // Not its page: that is named anew each run.
    site.scenePath = record.scenePath;
    site.meshCount = record.meshCount;
    site.surfaceCount = record.surfaceCount;
    site.materialCount = record.materialCount;
    site.lightCount = record.lightCount;
    site.references = record.references;
    site.referenceTree = record.referenceTree;
    for (const NodeNotes& node : record.nodes) {
        NodeNotes kept;
        kept.name = node.name;
        kept.todo = node.todo;
        kept.requirements = node.requirements;
        // The library counts to-dos, the authors page lists authors: items of other tags are
        // read by no list.
        for (const NoteItem& item : node.items) {
            if (item.tag == "todo" || item.tag == "author") kept.items.push_back(item);
        }
        site.nodes.insert(site.nodes.end(), std::move(kept));
    }
    return site;
}

bool SiteLists::finish(RunLog& log, const std::vector<std::string>& usedByBefore) {
    finishTurns();
    // The lists' and the overview's workers are idle once they have every scene.
    bool written = overview_->finish(log, usedByBefore, workers_.lists, workers_.overview, workers_.pieces);
    written &= writeIndexPage(directory_, log, overview_->counts(), overview_->filesMissing(), settings_);
    for (ListPage* page : {files_.get(), todo_.get()}) {
        page->file.write(listPageEnd());
        if (page->file.commit()) {
            ++log.pagesWritten;
        } else {
            filePageFailure(log, {}, page->path, writingFailure(page->path, page->file.failure()));
            written = false;
        }
    }
    return written;
}

const std::vector<std::string>& SiteLists::pagesWithUsedBy() const { return overview_->pagesWithUsedBy(); }

const SiteCounts& SiteLists::counts() const { return overview_->counts(); }

}  // namespace telvorin
