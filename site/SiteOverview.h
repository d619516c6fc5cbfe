#pragma once
// What the site's overview pages (library, problems, references, authors) gather of a run as
// it goes, scene by scene, and how each is written at its end. Rows go into a temporary file;
// only the reference graph, the folder and author names and the missing files are held.

#include "Site.h"
#include "SpilledText.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace telvorin {

// The scenes that reference or are referenced, by their normal paths, and who uses whom.
struct ReferenceGraph {
    static constexpr std::uint32_t kNone = 0xffffffffu;
    struct Scene {
        // As the run gives the scene, or as a reference found it when it is none of the run's.
        std::string shown;
        // Its page when it is a scene of the run that was opened; empty otherwise.
        std::string pagePath;
        bool inRun = false;
        // What its references are, as the references page shows them; kept once it is known.
        SpilledText::Span tree;
        bool hasTree = false;
        // The scenes its own file references, and the scenes of the run that reference it.
        std::vector<std::uint32_t> uses;
        std::vector<std::uint32_t> users;
    };
    std::vector<Scene> scenes;
    std::unordered_map<std::string, std::uint32_t> byPath;
    // The scenes of references found at paths that are not normal ("scenes/../rig.ma"), as
    // found: a library's scenes share their rigs, and each is made normal once.
    std::unordered_map<std::string, std::uint32_t> byFoundPath;

    // The scene at normalPath, added (shown as shown) when it is new.
    std::uint32_t sceneAt(const std::string& normalPath, const std::string& shown);
    // The scene a reference was found at, added (shown as found) when it is new; folder is
    // the one paths that are not absolute are in.
    std::uint32_t sceneFoundAt(const std::string& found, const std::string& folder);
    std::uint32_t find(const std::string& normalPath) const;
    void addUse(std::uint32_t user, std::uint32_t used);
    // The link to the scene's page from a page of the site; empty for a scene without one.
    std::string hrefOf(std::uint32_t scene) const;
};

class SiteOverview {
public:
    SiteOverview(const std::string& directory, const SiteSettings& settings);

    void addScene(const ReportedScene& scene, const std::vector<Finding>& findings);
    // The scene's rows of the authors page: addScene touches nothing of them, so that the two
    // may take a run's scenes on two threads.
    void addAuthors(const SceneRecord& record);
    // Writes the four pages (the problems and authors on asideWorkers, the references on
    // referenceWorkers, its scenes' parts made on pieceWorkers, when given: threads that are
    // idle), then gives each scene of the run that others use its "Used By" section, and takes
    // it from those of usedByBefore no scene uses now. False, after filing what failed in log,
    // when a page could not be written.
    bool finish(RunLog& log, const std::vector<std::string>& usedByBefore, const Workers* asideWorkers = nullptr,
                const Workers* referenceWorkers = nullptr, const Workers* pieceWorkers = nullptr);

    const SiteCounts& counts() const { return counts_; }
    // The distinct files the check found missing.
    std::size_t filesMissing() const { return missing_.size(); }
    // The scene pages that have a "Used By" section once finish is done.
    const std::vector<std::string>& pagesWithUsedBy() const { return pagesWithUsedBy_; }

    // A scene or node that uses a missing file, by the page it is linked to.
    struct User {
        std::string scene;
        std::string scenePage;
        std::string node;
    };

private:
    void addLibraryRow(const ReportedScene& scene, std::size_t toDos, const std::vector<Finding>& findings);
    void addProblems(const ReportedScene& scene, const std::vector<Finding>& findings);
    // The scene's place in the graph; none when it references nothing.
    std::uint32_t addReferences(const SceneRecord& record);
    bool writeLibrary(RunLog& log);
    bool writeProblems(RunLog& log);
    bool writeReferences(RunLog& log, const Workers* pieceWorkers);
    // The scene's part of the references page, its tree as the spill kept it.
    void writeReferencesOf(std::ostream& page, std::uint32_t scene, const std::string& tree) const;
    bool writeAuthors(RunLog& log);
    void writeUsedBySections(RunLog& log, const std::vector<std::string>& usedByBefore);
    struct Row;
    // Tells the graph that the scene of a library row, at scene in it, is the run's, with its
    // path as the run gave it and its page.
    void markInRun(Row& row, std::uint32_t scene, const std::string& shown, const std::string& pagePath);
    // The library rows whose scenes the graph did not have when they were added (a scene
    // referenced only by later ones, say): found in it now, before the pages are written.
    void markRowsLeft();
    // False, after filing what failed in log, when the rows spill kept cannot be read back.
    bool spillReadable(RunLog& log, const std::string& page, SpilledText& spill);

    std::string directory_;
    SiteSettings settings_;
    std::string folder_;
    SiteCounts counts_;
    // The library's rows; the references' trees; the problems' rows; the authors' rows, which
    // addAuthors takes apart from the rest.
    SpilledText spill_;
    SpilledText treeSpill_;
    SpilledText asideSpill_;
    SpilledText authorsSpill_;

    // Rows of a page grouped under a heading: a library row by its folder's place in
    // folderPlaces_, an author's by the author's number in authors_; each in the order the run
    // gave them.
    struct Row {
        std::uint32_t group;
        // A library row's scene in the graph, once it is known there.
        std::uint32_t scene;
        SpilledText::Span text;
    };
    // The library rows' folders, one each where it is not the row before's, in one text: a
    // library of a million folders holds no map of them.
    struct Place {
        std::uint64_t at;
        std::uint32_t size;
    };
    std::string folderText_;
    std::vector<Place> folderPlaces_;
    std::string_view folderOf(const Row& row) const { return {folderText_.data() + folderPlaces_[row.group].at, folderPlaces_[row.group].size}; }
    std::vector<Row> libraryRows_;

    std::vector<SpilledText::Span> notOpened_;
    std::map<std::string, std::vector<User>> missing_;
    std::vector<SpilledText::Span> foundElsewhere_;

    ReferenceGraph graph_;

    std::unordered_map<std::string, std::uint32_t> authorNumbers_;
    std::vector<std::string> authors_;
    std::vector<Row> authorRows_;

    std::vector<std::string> pagesWithUsedBy_;
};

// A scene's rows of the site's pages, each made by one rule wherever it is made: its section
// of the to-do page, piece by piece into write; the cells of its library row but the last,
// "used by"; its rows of the authors page, each with its author, in the order the page takes
// them; and its to-dos, one per tag.
void writeToDoSection(const SceneRecord& record, const std::function<void(const std::string&)>& write);
std::string libraryCellsOf(const ReportedScene& scene, std::size_t toDos, const std::vector<Finding>& findings, bool checked);
std::vector<std::pair<std::string, std::string>> authorRowsOf(const SceneRecord& record);
std::size_t toDoItems(const SceneRecord& record);

// The picture of a scene's place among the scenes of the run: it in the middle, the scenes
// that use it on the left, those it uses on the right, each side cut at kMostPictured.
constexpr std::size_t kMostPictured = 12;
std::string referencePicture(const std::string& scene, const std::vector<std::string>& users, const std::vector<std::string>& uses);

}  // namespace telvorin
