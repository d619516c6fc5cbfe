/*
 * Builds the library page, a table of scenes for each folder. A scene's row is made when the scene
 * is added and goes to a spill, with only its folder, its graph scene and its place in the spill
 * kept in memory. The last cell, how many scenes use this one, waits until the reference graph is
 * known: rows are tied to graph scenes by path, and the page is then written from the sorted rows.
 * A row tied to no graph scene shows 0.
 */
#include "SiteOverview.h"

#include "PageFile.h"
#include "PagePieces.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace telvorin {
namespace {

constexpr const char kColumns[] =
    "<table>\n<tr><th>Scene</th><th>Meshes</th><th>NURBS surfaces</th><th>Materials</th><th>Lights</th><th>Documented nodes</th>"
    "<th>To-dos</th><th>Missing files</th><th>References</th><th>Used by</th></tr>\n";

std::string numberCell(std::size_t number) { return "<td class=\"n\">" + std::to_string(number) + "</td>"; }

// The scene's folder as given, "." for the current one.
std::string folderShown(const std::string& scenePath) {
    // The slash stays: "shots/a.ma" gives "shots/", and "/a.ma" gives "/" rather than an empty
    // name.
    const std::size_t slash = scenePath.find_last_of("/\\");
    return slash == std::string::npos ? "." : scenePath.substr(0, slash + 1);
}

// Its missing files, each once: their number, linked to the first of them on the problems page.
std::string missingCell(const std::vector<Finding>& findings, bool checked) {
    // A dash means not checked, which a 0 would hide.
    if (!checked) return "<td class=\"n\">-</td>";
    // Several findings can tell of one file, so files are counted, not findings. The set is
    // ordered, so the link goes to the least name in byte order.
    std::set<std::string> missing;
    for (const Finding& finding : findings) {
        if (tellsOfAMissingFile(finding.kind)) missing.insert(missingFileOf(finding));
    }
    if (missing.empty()) return numberCell(0);
    return "<td class=\"n\"><a href=\"problems.html#missing-" + encodeLink(*missing.begin()) + "\">" + std::to_string(missing.size()) +
           "</a></td>";
}

// A library row as kept: the scene's path and page, each ended by a NUL, then its cells but
// the last, "used by", which only the run's end knows. A row not read back whole is only cells.
struct KeptRow {
    std::string_view shown;
    std::string_view page;
    std::string_view cells;
    bool whole = false;
};

// The result views the given text, which must outlive it. "a.ma", NUL, "a.html", NUL, cells splits
// into those three; with fewer than two NULs everything is taken as cells and whole stays false.
KeptRow keptRowOf(std::string_view kept) {
    const std::size_t shownEnd = kept.find('\0');
    const std::size_t pageEnd = shownEnd == std::string_view::npos ? shownEnd : kept.find('\0', shownEnd + 1);
    if (pageEnd == std::string_view::npos) return {{}, {}, kept, false};
    return {kept.substr(0, shownEnd), kept.substr(shownEnd + 1, pageEnd - shownEnd - 1), kept.substr(pageEnd + 1), true};
}

}  // namespace

// The row is left open, without its last cell and its end tag. For a scene that could not be
// opened, one cell spans the eight columns between the name and "Used by", so both forms fit the
// ten headings.
std::string libraryCellsOf(const ReportedScene& scene, std::size_t toDos, const std::vector<Finding>& findings, bool checked) {
    const std::string name = escapeText(sceneFileName(scene.path));
    if (!scene.record) return "<tr><td>" + name + "</td><td colspan=\"8\">could not be opened: " + escapeText(scene.error) + "</td>";
    const SceneRecord& record = *scene.record;
    return "<tr><td><a href=\"" + encodeLink(sceneFileName(record.pagePath)) + "\">" + name + "</a></td>" + numberCell(record.meshCount) +
           numberCell(record.surfaceCount) + numberCell(record.materialCount) + numberCell(record.lightCount) + numberCell(record.nodes.size()) +
           numberCell(toDos) + missingCell(findings, checked) + numberCell(record.references.size());
}

void SiteOverview::addLibraryRow(const ReportedScene& scene, std::size_t toDos, const std::vector<Finding>& findings) {
    const std::string folder = folderShown(scene.path);
    // Only the row before is compared, so scenes arriving folder by folder share one stored name.
    // A folder that comes back later is stored again: a/, b/, a/ take places 0, 1, 2. Grouping on
    // the page therefore compares folder names, not these numbers.
    if (libraryRows_.empty() || folderOf(libraryRows_.back()) != folder) {
        folderPlaces_.push_back({folderText_.size(), static_cast<std::uint32_t>(folder.size())});
        folderText_ += folder;
    }
    const auto group = static_cast<std::uint32_t>(folderPlaces_.size() - 1);
    // The path and page go in front of the cells so that the row can still be matched to the graph
    // once only the spill holds its text.
    const std::string row = scene.path + '\0' + (scene.record ? scene.record->pagePath : "") + '\0' +
                            libraryCellsOf(scene, toDos, findings, settings_.checked);
    libraryRows_.push_back({group, ReferenceGraph::kNone, spill_.append(row)});
}

// Ties both ways: the graph's scene learns its shown path and page, and the row learns the scene
// whose users it will count.
void SiteOverview::markInRun(Row& row, std::uint32_t scene, const std::string& shown, const std::string& pagePath) {
    ReferenceGraph::Scene& known = graph_.scenes[scene];
    known.inRun = true;
    known.shown = shown;
    known.pagePath = pagePath;
    row.scene = scene;
}

void SiteOverview::markRowsLeft() {
    // With no scenes in the graph nothing can match, so the spill need not be read.
    if (graph_.scenes.empty()) return;
    for (Row& row : libraryRows_) {
        if (row.scene != ReferenceGraph::kNone) continue;
        // Held in a local because parts only views it.
        const std::string kept = spill_.read(row.text);
        const KeptRow parts = keptRowOf(kept);
        if (!parts.whole) continue;
        const std::string shown(parts.shown);
        // The graph is searched by normal path, so "./a.ma" and "a.ma" find the same scene.
        const std::uint32_t scene = graph_.find(normalScenePath(shown, folder_));
        if (scene != ReferenceGraph::kNone) markInRun(row, scene, shown, std::string(parts.page));
    }
}

bool SiteOverview::writeLibrary(RunLog& log) {
    if (!spillReadable(log, "library.html", spill_)) return false;
    // Folder names are compared as text; stability keeps a folder's scenes in the order they were
    // added.
    std::stable_sort(libraryRows_.begin(), libraryRows_.end(), [this](const Row& a, const Row& b) { return folderOf(a) < folderOf(b); });
    // The rows of one folder are side by side now: a folder begins where a row's is not the
    // row's before.
    const auto folderBegins = [this](std::size_t i) { return i == 0 || folderOf(libraryRows_[i - 1]) != folderOf(libraryRows_[i]); };
    // Counted in a pass of its own, since the number stands above the tables.
    std::size_t folders = 0;
    for (std::size_t i = 0; i < libraryRows_.size(); ++i) folders += folderBegins(i) ? 1 : 0;
    return writePageFile(directory_ + "library.html", {}, log, [&](std::ostream& page) {
        page << sitePageStart("Library") << "<p>" << counts_.scenes << (counts_.scenes == 1 ? " scene" : " scenes") << " in " << folders
             << (folders == 1 ? " folder" : " folders") << ", folders in byte order."
             << (settings_.checked ? "" : " Missing files are counted when the run checks the scenes' files (--check).") << "</p>\n";
        if (libraryRows_.empty()) page << "<p>None</p>\n";
        for (std::size_t i = 0; i < libraryRows_.size(); ++i) {
            const Row& row = libraryRows_[i];
            if (folderBegins(i)) page << "<h2>" << escapeText(std::string(folderOf(row))) << "</h2>\n" << kColumns;
            const std::string kept = spill_.read(row.text);
            const std::string_view cells = keptRowOf(kept).cells;
            // Rows must have been tied to their scenes before this, or the count stays 0.
            const std::size_t usedBy = row.scene == ReferenceGraph::kNone ? 0 : graph_.scenes[row.scene].users.size();
            // Written by length, because the cells are a view into kept.
            page.write(cells.data(), static_cast<std::streamsize>(cells.size()));
            page << numberCell(usedBy) << "</tr>\n";
            // The test for the last row comes first, so folderBegins never looks past the end.
            if (i + 1 == libraryRows_.size() || folderBegins(i + 1)) page << "</table>\n";
        }
        page << sitePageEnd();
    });
}

}  // namespace telvorin
