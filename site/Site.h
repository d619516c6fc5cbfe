#pragma once
// The page writers and the report writer: pure functions of the records. Each writes its
// file from the records it is given into directory (empty, the current directory, or ending
// in "/"), replacing the page whole, counts it in the run's log, and returns false, after
// filing "ERROR writing PATH: REASON" in the log, when that file could not be written. They
// show nothing: the caller shows what the log gained.

#include "Records.h"
#include "RunLog.h"

#include <ostream>
#include <string>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace telvorin {

// Removes the temporary page files a killed run left in directory: those over an hour old (a
// younger one may belong to a run still going).
void removeStaleTemporaryFiles(const std::string& directory);

// "index.html", "files.html" and "todo.html", the last two from every record of run.
bool writeIndexPage(const std::string& directory, RunLog& log);
bool writeFilesPage(const SceneList& run, const std::string& directory, RunLog& log);
bool writeTodoPage(const SceneList& run, const std::string& directory, RunLog& log);

// The scene paths a run has documented and the scene pages they were given, so that a scene
// whose page is an earlier scene's under another path is found at once, however long the run.
class ScenePages {
public:
    // Files the scene's page; true when an earlier scene under another path has that page.
    // A scene given again was reported the first time.
    bool replacesAnother(const std::string& scenePath, const std::string& pagePath);
    // Files a page of kind at pagePath; true when a page of the other kind has that path
    // ("x.ma.html_a.ma.html" is node "a|ma" of x.ma and the page of scene "x.ma.html_a.ma").
    // Only names that can be both are kept, which almost none are.
    enum class Kind { Scene, Node };
    bool sharedWithOtherKind(Kind kind, const std::string& pagePath);

private:
    std::unordered_set<std::string> scenePaths_;
    std::unordered_set<std::string> pagePaths_;
    std::unordered_map<std::string, Kind> eitherKind_;
};

// The most node pages one scene writes, and the most pages one run writes: past them a scene's
// other nodes, and the run's other scenes, get none, and the run fails.
constexpr std::size_t kMostNodePagesPerScene = 100000;
constexpr std::size_t kMostPagesPerRun = 10000000;

// Sets record.pagePath to directory + the scene's page file name, then writes the scene page
// and, before each node's entry on it, that node's page. pages holds the scenes written
// before this one in the run: a page that replaces the pages of an earlier scene under
// another path is reported. No node page is written when the scene page cannot be.
bool writeScenePage(SceneRecord& record, ScenePages& pages, const std::string& directory, RunLog& log);
// One node's entry on the scene page whose file name is scenePageFile.
void writeNodeEntry(std::ostream& page, const NodeNotes& node, const std::string& scenePageFile);
// The node's own page, at pagePath + "_" + the node's file name part + ".html".
bool writeNodePage(const NodeNotes& node, const std::string& pagePath, const std::string& scenePath, RunLog& log);

// The bytes of scenePath after its last "/" or "\\"; all of it when it has neither.
std::string sceneFileName(const std::string& scenePath);
// The file name of a scene's page, which pages link to: sceneFileName + ".html".
std::string scenePageFileName(const std::string& scenePath);
// The link from a page in directory to the scene file: its path relative to directory
// (both made absolute against the current directory and normalised, links not followed),
// or a file URL where no relative path exists; encoded.
std::string sceneFileLink(const std::string& scenePath, const std::string& directory);
// The file name of a node's page beside the scene page scenePageFile. A ':' of a namespace
// becomes '-' and a '|' of a path '.', bytes no node name holds, so that the name is a
// portable file name.
std::string nodePageFileName(const std::string& scenePageFile, const std::string& nodeName);
// Whether another node name can have the same page file name: only one holding a character
// that nodePageFileName replaces, or one it replaces with.
bool nodePageFileNameMayBeShared(const std::string& nodeName);

// A scene path of the run: its record when the host opened it, else the host's reason.
struct ReportedScene {
    std::string path;
    const SceneRecord* record = nullptr;
    std::string error;
};

// The run's report, written the way pages are, scene by scene as the run documents them, so
// that no scene's records need be kept for it: every scene given, in command-line order,
// with what the run learnt of it, then the findings, the counts and the run's status. "-" is
// standard output. A path where anything but a regular file or nothing stands is not written.
class RunReport {
public:
    RunReport(const std::string& path, const std::string& outputDirectory);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // The next scene of the run, as documented.
    void addScene(const ReportedScene& scene);
    // Ends the report: the findings (each scene's, then the failures log filed for it), the
    // counts and the status. False, after filing "ERROR writing PATH: REASON" (or "ERROR
    // writing the report to standard output: REASON") in log, when it could not be written.
    bool finish(RunLog& log, bool succeeded);

    struct Output;

private:
    std::string path_;
    std::unique_ptr<Output> output_;
    // Each scene's findings, kept for the end, and how many scenes were not opened.
    std::vector<std::vector<Finding>> findings_;
    std::size_t scenesNotOpened_ = 0;
};

// What the run did, as the report's "counts" give it, but for its findings, which take
// every file to be looked up: {"outputDirectory": DIR, "counts": {"scenes",
// "scenesNotOpened", "pagesWritten", "pagesFailed"}}, as one line of JSON.
std::string runSummary(const std::vector<ReportedScene>& scenes, const RunLog& log, const std::string& outputDirectory);

}  // namespace telvorin
