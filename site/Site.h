#pragma once
// The page writers and the report writer: pure functions of the records. Each writes its
// file from the records it is given into directory (empty, the current directory, or ending
// in "/"), replacing the page whole, counts it in the run's log, and returns false, after
// filing "ERROR writing PATH: REASON" in the log, when that file could not be written. They
// show nothing: the caller shows what the log gained.

#include "Records.h"
#include "RunLog.h"
#include "SpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace telvorin {

// Removes the temporary page files a killed run left in directory: those over an hour old (a
// younger one may belong to a run still going). Gives the names of the other entries, so that
// a run that needs them lists the folder once.
std::vector<std::string> removeStaleTemporaryFiles(const std::string& directory);
// The same for the folder the run's pages go to, as the run begins, on any thread: the names
// there, and which are no regular file.
struct FolderListing {
    std::string folder;
    bool listed = false;
    std::vector<std::string> names;
    std::unordered_set<std::string> notRegular;
};
FolderListing listOutputFolder(const std::string& directory);
// From now on the run's pages trust listing (its names are not kept): a page whose name it has
// as no regular file, or which lies elsewhere, looks at what stands at its path; any other
// replaces what is there without a look of its own. Until then, and after
// forgetOutputFolder, every page looks. Neither may be called while a page is being made.
void trustOutputFolder(FolderListing listing);
void forgetOutputFolder();

// What shapes the site's pages beyond the records: whether the run checked the scenes' files
// (pages then mark the missing ones), and the date of the run, as the index page gives it.
struct SiteSettings {
    bool checked = false;
    std::string runDate;
};
// The date of the run in UTC, ISO 8601 ("2026-12-25T20:55:00Z"): SOURCE_DATE_EPOCH's when it
// holds a number of seconds, as reproducible builds set it; else now.
std::string runDate();

// What the run learnt that the index page's summary line gives.
struct SiteCounts {
    std::size_t scenes = 0;
    std::size_t opened = 0;
    std::size_t documentedNodes = 0;
    std::size_t toDos = 0;
};
// "index.html": the links to the site's other pages, then the run in one line, with the files
// the check found missing when it checked.
bool writeIndexPage(const std::string& directory, RunLog& log, const SiteCounts& counts, std::size_t filesMissing, const SiteSettings& settings);

// A scene opened again whose pages are named as the last run named them: the part of its
// record the site reads as the last run read it, and as this run does.
struct SceneChange {
    const SceneRecord* before;
    const SceneRecord* now;
};
enum class SiteEdit { NotEdited, Edited, Failed };
// The site's pages the last run left, edited where they lie, of a run whose scenes are the
// last run's, pages and all, and the scenes of changes (each with the pages it had, none of them
// used by another scene) changed within their own rows: their to-dos, notes and counts. The
// to-do and library pages whose rows changed are written, each row replaced where it lies
// (found there exactly once), and counts, the last run's site counts, become this run's.
// NotEdited, writing nothing, where a change reaches beyond its rows (its references or
// authors changed) or a row is not found once; Failed, after filing what failed in log, when
// a page could not be written.
SiteEdit editSitePages(const std::string& directory, const std::vector<SceneChange>& changes, SiteCounts& counts, RunLog& log);
// The file names of the site's pages but the index, which SiteLists::finish writes beside it.
const std::vector<std::string>& sitePagesBesideIndex();

struct ReportedScene;
class SiteOverview;
class InTurn;
struct Workers;

// The threads the site's lists take a run's scenes on, in turn, one each and theirs alone: the
// list pages', the overview pages' and the authors page's; and pieces, threads the run's end
// leaves idle, on which a long page's parts are made side by side.
struct SiteWorkers {
    const Workers* lists = nullptr;
    const Workers* overview = nullptr;
    const Workers* authors = nullptr;
    const Workers* pieces = nullptr;
};

// The site's pages that list the run's scenes, written scene by scene as the run documents
// them, so that no record need be kept for them: "files.html" and "todo.html", written into
// their temporary files as scenes are added, and the library, problems, references and authors
// pages, whose rows are kept in a temporary file and put in order at the end. finish writes
// those four, then "index.html" with the run's summary, and renames the first two over their
// pages. Given workers, the lists take each scene on one of them, in turn, while the run goes
// on.
class SiteLists {
public:
    // Scenes are taken on the workers given, as they are added where none are.
    SiteLists(const std::string& directory, const SiteSettings& settings, const SiteWorkers& workers = {});
    ~SiteLists();
    SiteLists(const SiteLists&) = delete;
    SiteLists& operator=(const SiteLists&) = delete;

    // The next scene of the run, opened or not, with the findings of the kinds checked. Taken
    // on the workers, after those before it, when it has no record or record holds it until
    // then; else before this returns. Throws what taking an earlier scene threw (out of
    // memory).
    void addScene(const ReportedScene& scene, std::vector<Finding> findings, std::shared_ptr<const SceneRecord> record = nullptr);
    // False, after filing "ERROR writing PATH: REASON" in log, for each page not written.
    // usedByBefore are the scene pages an earlier run gave a "Used By" section (an
    // incremental run's pages are kept): those no scene uses now lose it.
    bool finish(RunLog& log, const std::vector<std::string>& usedByBefore = {});
    // The scene pages that have a "Used By" section, once finish is done.
    const std::vector<std::string>& pagesWithUsedBy() const;
    const SiteCounts& counts() const;

    struct ListPage;

private:
    // The scene's rows of the two list pages.
    void addToLists(const ReportedScene& scene);
    void finishTurns();

    std::string directory_;
    SiteSettings settings_;
    std::unique_ptr<ListPage> files_;
    std::unique_ptr<ListPage> todo_;
    std::unique_ptr<SiteOverview> overview_;
    SiteWorkers workers_;
    // Last, so that the scenes they take end before what they write into goes.
    std::unique_ptr<InTurn> listsInTurn_;
    std::unique_ptr<InTurn> overviewInTurn_;
    std::unique_ptr<InTurn> authorsInTurn_;
};

// The part of a scene's record its rows on the list pages and its scene page's links to other
// scenes are made of: an incremental run keeps it beside the record, so that a scene whose
// pages stay joins the lists without its whole record read.
SceneRecord siteRecordOf(const SceneRecord& record);

// The page file names of a run's scenes, computed over its whole scene list (runScenesOf), so
// that every shard of the run names every scene alike. A scene keeps scenePageFileName when no
// other scene of the list has its file name; scenes that share one are each named by the
// shortest trailing part of their normalScenePath that no other of them has, its parts joined
// with "." ("chair.model.model.ma.html").
class ScenePageNames {
public:
    // Keeps scenePaths, which must outlive it.
    explicit ScenePageNames(const std::vector<std::string>& scenePaths);
    std::string fileOf(std::size_t scene) const;
    const std::string& pathOf(std::size_t scene) const { return paths_[scene]; }
    std::size_t size() const { return paths_.size(); }
    // The first scene of the list whose page file name is scene's, when that is an earlier
    // one: only a hostile name ("a.b.ma" beside "a/b.ma" and another "b.ma") gets one.
    std::optional<std::size_t> earlierWithPage(std::size_t scene) const;

private:
    const std::vector<std::string>& paths_;
    // The names of the scenes that share a file name, by scene; every other scene's page
    // is scenePageFileName, so that a run holds a name only for the few that need one.
    std::unordered_map<std::size_t, std::string> sharedNames_;
    std::unordered_map<std::size_t, std::size_t> earlier_;
};

// The scenes of a run by their normal paths, so that a reference or a "requires" word that
// names one links to its page: a few bytes a scene, its path compared only on a hit. Threads
// may look pages up at once: an incremental run judges the last run's scenes on workers.
class RunSceneIndex {
public:
    explicit RunSceneIndex(const ScenePageNames& names);
    // The page file name of the scene of the run at path (absolute, or relative to the
    // current directory); empty when it is none of the run's.
    std::string pageOf(const std::string& path) const;
    // The scene of the run at path, by its place in the list; none when it is none of the
    // run's.
    std::optional<std::size_t> sceneAt(const std::string& path) const;
    // Makes the index now, before threads that look pages up at once would wait for it.
    void makeIndex() const;

private:

    const ScenePageNames& names_;
    std::string folder_;
    // Made at the first look-up or makeIndex, under the lock: a run whose scenes name none of
    // its others makes none.
    mutable SpinLock indexLock_;
    mutable std::atomic<bool> indexed_{false};
    mutable std::vector<std::pair<std::uint64_t, std::uint32_t>> byHash_;
    // The paths last looked up, with their pages: the scenes of a library name the same
    // rigs and props again and again.
    mutable SpinLock lookedUpLock_;
    mutable std::unordered_map<std::string, std::string> lookedUp_;
};

// The pages of the run's scenes that one scene's references and "requires" words name (see
// referencedScenePage), each word looked up once for the scene's pages.
class ScenesNamed {
public:
    ScenesNamed(const SceneRecord& record, const RunSceneIndex& scenes) : record_(record), scenes_(scenes) {}
    const std::string& pageOf(const std::string& word);

private:
    const SceneRecord& record_;
    const RunSceneIndex& scenes_;
    std::map<std::string, std::string> pages_;
};

// What a scene page links to beyond its own nodes: the run's scenes (null when the page links
// to none), and whether the run checked the scene's files, when its missing ones are marked.
struct ScenePageLinks {
    const RunSceneIndex* scenes = nullptr;
    bool marksMissing = false;
};

// Sets record.pagePath to directory + the page file name names gives the scene-th scene of
// the list; false, after filing "ERROR two scenes share the page PAGE: EARLIER and SCENE", when
// an earlier scene has that page, which this one then replaces.
bool claimScenePage(SceneRecord& record, const ScenePageNames& names, std::size_t scene, const std::string& directory, RunLog& log);

// The pages of the run that could be either a scene's or a node's, so that such a page claimed
// by both kinds is found at once, however long the run.
class ScenePages {
public:
    // Files a page of kind at pagePath, written by owner (a shard of the run, or 0); true when
    // a page of the other kind has that path ("x.ma.html_a.ma.html" is node "a|ma" of x.ma
    // and the page of scene "x.ma.html_a.ma"), and, across owners only, when another owner's
    // has. Only names that can be both are kept, which almost none are.
    enum class Kind { Scene, Node };
    explicit ScenePages(bool acrossOwnersOnly = false) : acrossOwnersOnly_(acrossOwnersOnly) {}
    bool sharedWithOtherKind(Kind kind, const std::string& pagePath, std::size_t owner = 0);

private:
    bool acrossOwnersOnly_;
    std::unordered_map<std::string, std::pair<Kind, std::size_t>> eitherKind_;
};

// What a merge checks of a shard's scene that its shard could not: its scene and node pages
// against those of scenes of other shards (pages, made across owners only), each shared page
// filed in log as writeScenePage files it.
void checkPagesAcrossShards(const SceneRecord& record, std::size_t shard, ScenePages& pages, RunLog& log);

// The most node pages one scene writes, and the most pages one run writes: past them a scene's
// other nodes, and the run's other scenes, get none, and the run fails.
constexpr std::size_t kMostNodePagesPerScene = 100000;
constexpr std::size_t kMostPagesPerRun = 10000000;

struct Workers;
class PageWriter;

// Writes the scene page at record.pagePath (claimScenePage) and, before each node's entry on
// it, that node's page, on workers when given: the log reads the same either way. pages holds
// the pages written before in the run. No node page is written when the scene page cannot be.
bool writeScenePage(SceneRecord& record, ScenePages& pages, const std::string& directory, RunLog& log, const ScenePageLinks& links = {},
                    const Workers* workers = nullptr);
// One node's entry on the scene page whose file name is scenePageFile.
void writeNodeEntry(std::ostream& page, const NodeNotes& node, const std::string& scenePageFile);
// The node's own page, at pagePath + "_" + the node's file name part + ".html", linked back to
// the scene page at pagePath. A "requires" word that names a scene of the run (one of record's
// references, or a path from the scene's folder) links to its page, when scenes is given.
// Handed to writer when given.
bool writeNodePage(const NodeNotes& node, const SceneRecord& record, RunLog& log, ScenesNamed* scenes = nullptr,
                   PageWriter* writer = nullptr);
// The page of the scene of the run that record's own reference written as path was found
// to be; empty when none.
std::string referencePage(const SceneRecord& record, const std::string& path, const RunSceneIndex& scenes);
// The page of the scene of the run that a reference of record or a "requires" word names;
// empty when none.
std::string referencedScenePage(const SceneRecord& record, const std::string& word, const RunSceneIndex& scenes);
// What the pages of record link to and mark that the run, not the scene, decides: each other
// scene of the run its references and "requires" words name, and each file marked missing;
// pages whose links are the same are the same.
std::string scenePageLinksOf(const SceneRecord& record, const ScenePageLinks& links);
// The "Used By" section of a scene page: the scenes that reference it, linked to their pages
// where they have one. setUsedBySection gives the page at pagePath the section, replacing the
// one it has, or takes its section away when users is empty; a page that is not there, or
// (scene given) is not scene's, is left as it is. False, with why set, when it cannot be
// written.
struct SceneUser {
    std::string scene;
    std::string page;
};
bool setUsedBySection(const std::string& pagePath, const std::string& scene, const std::vector<SceneUser>& users, std::string& why);

// The bytes of scenePath after its last "/" or "\\"; all of it when it has neither.
std::string sceneFileName(const std::string& scenePath);
// The file name of a scene's page when no other scene of the run has its file name:
// sceneFileName + ".html".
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
    // Set in incremental runs only: whether the record was taken from the last run's state.
    std::optional<bool> reused;
};

// The report's schema: fields are only added within one version; a rename, a removal or a
// change of meaning raises it.
constexpr int kReportSchemaVersion = 2;

// Threads the command lends the run's outputs, so that what they write of a scene is written
// beside the scene's pages: submit hands work over (false when it could not), waitForAll
// returns once all work handed over has ended.
struct Workers {
    std::function<bool(std::function<void()>)> submit;
    std::function<void()> waitForAll;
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

    // Starts writing the scene's entry on one of workers, when it is long, while the caller
    // writes the scene's pages; the scene's record must stay as it is until addScene or
    // dropScene.
    void startScene(const ReportedScene& scene, const Workers& workers);
    // Forgets the scene started: its record is about to go without addScene.
    void dropScene();
    // The next scene of the run, as documented, with the findings on its files.
    void addScene(const ReportedScene& scene, std::vector<Finding> findings);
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

// The findings of an earlier run's report (of any schema so far), which fail a run no more: a
// finding is in it when the report has one of the same kind, scene, node and file (not the
// line nor the words: lines move as scenes are edited).
class Baseline {
public:
    // False, with error set ("cannot be read", what is wrong), when path holds no report.
    bool read(const std::string& path, std::string& error);
    bool has(const Finding& finding) const;

private:
    std::unordered_set<std::string> keys_;
};

// The run's findings as SARIF 2.1.0, for code scanning, written as the report is: one run, its
// tool with a rule per kind of finding, then a result per finding (the scenes' findings as
// added, then the failures the log holds), each with its level, its words, its scene (with
// the line or byte offset where known) and "baselineState" "unchanged" for a finding the
// baseline has, else "new".
class SarifReport {
public:
    explicit SarifReport(const std::string& path);
    ~SarifReport();
    SarifReport(const SarifReport&) = delete;
    SarifReport& operator=(const SarifReport&) = delete;

    // The findings of the next scene that the run shows.
    void addScene(const std::vector<Finding>& findings);
    // False, after filing "ERROR writing PATH: REASON" in log, when it could not be written.
    bool finish(RunLog& log, bool succeeded);

    struct Output;

private:
    std::string path_;
    std::unique_ptr<Output> output_;
};

// The run as JUnit XML, for test dashboards: one test suite, a test case per scene (named by
// its path) with a <failure> per finding that fails the run (its type the kind), an <error>
// per failure met while it was documented (a scene not opened, a page not written), and its
// notes as <system-out>; failures of no scene are a last test case, "the site's pages".
// The cases are written into a temporary file as scenes are added, so that no scene is held.
class JUnitReport {
public:
    explicit JUnitReport(const std::string& path);
    ~JUnitReport();
    JUnitReport(const JUnitReport&) = delete;
    JUnitReport& operator=(const JUnitReport&) = delete;

    // As RunReport's: the scene's notes, made on one of workers.
    void startScene(const ReportedScene& scene, const Workers& workers);
    void dropScene();
    void addScene(const ReportedScene& scene, const std::vector<Finding>& findings, const std::vector<Finding>& failures);
    // The failures of log filed under no scene, then the suite's counts around the cases.
    // False, after filing "ERROR writing PATH: REASON" in log, when it could not be written.
    bool finish(RunLog& log);

    struct Output;

private:
    std::string path_;
    std::unique_ptr<Output> output_;
};

// How a run ended: everything done; done, but --check found what fails it; or a step failed.
enum class RunStatus { Success, Findings, Failure };

// One shard of a run, and the run's whole scene list it is a part of: its number of scenes
// and the digest the telvorin program gives it (empty when none was given).
struct ShardOf {
    std::size_t shard = 0;
    std::size_t shards = 0;
    std::size_t listScenes = 0;
    std::string listDigest;
};
// "DIR.telvorin/shard-K-of-N.json".
std::string shardReportPath(const std::string& outputDirectory, std::size_t shard, std::size_t shards);

// A shard's report, from which a merge makes the site's list pages and the run's report as a
// run of the whole list would: the shard, then each of its scenes as documented, with its whole
// record and the failures met while documenting it, then the shard's other failures, the pages
// it wrote and its status. Written scene by scene into a temporary file, which finish renames
// into place: a shard report that exists is complete.
class ShardReport {
public:
    ShardReport(const std::string& outputDirectory, const ShardOf& shard);
    ~ShardReport();
    ShardReport(const ShardReport&) = delete;
    ShardReport& operator=(const ShardReport&) = delete;

    // The scene with the failures met while it was documented and the host's messages shown
    // while it was (its reader's), which the merge's report keeps, and the lines of its file
    // its findings were placed at, which the merge places them at.
    void addScene(const ReportedScene& scene, const std::vector<Finding>& failures, const std::vector<RunMessage>& messages,
                  const LinesAtOffsets& findingLines);
    // The shard's other failures are those of log filed under no scene. False, after filing
    // "ERROR writing PATH: REASON" in log, when the report could not be written.
    bool finish(RunLog& log, RunStatus status);

    struct Output;

private:
    std::string path_;
    std::unique_ptr<Output> output_;
};

// A scene of a shard report, as read back.
struct ShardScene {
    std::string path;
    std::optional<SceneRecord> record;
    std::string error;
    std::vector<Finding> failures;
    std::vector<RunMessage> messages;
    LinesAtOffsets findingLines;
};
struct ShardEnd {
    std::vector<Finding> failures;
    std::size_t pagesWritten = 0;
    RunStatus status = RunStatus::Failure;
    std::string outputDirectory;
};
// Reads the shard report at path, one scene at a time, so that a shard of any size is never
// held whole: shard first, then onScene for each scene, then end. With onScene null only shard
// is read. False, with error set ("missing", or what is wrong and where), when it cannot be read.
bool readShard(const std::string& path, ShardOf& shard, const std::function<void(ShardScene&)>* onScene, ShardEnd* end,
               std::string& error);

// A file as a run saw it: its size and modification time in nanoseconds, or a size of -1
// when it was not there.
struct FileStamp {
    std::string path;
    std::int64_t size = -1;
    std::int64_t modified = 0;
};
FileStamp stampOf(const std::string& path);
// The same with its size alone (modified 0): what tells a page as a run left it, at one
// look at the file instead of two.
FileStamp sizeStampOf(const std::string& path);

// What an incremental run keeps of a scene for the next: the files it read (the scene and
// every file its open read or looked for), the pages it has, what they link to and mark
// beyond the scene (scenePageLinksOf), the host's reason when it was not opened, and the
// failures met while it was documented. Beside it are kept its record and the part of it the
// site reads (siteRecordOf), each read only when a run needs it.
struct StateScene {
    std::string path;
    std::vector<FileStamp> inputs;
    std::vector<FileStamp> pages;
    std::string pageLinks;
    std::string error;
    std::vector<Finding> failures;
    // The lines of its file its findings were placed at.
    LinesAtOffsets findingLines;
    bool opened = false;
    // The scene's three lines as the state read holds them; empty for a scene not read from
    // one.
    std::string line;
    std::string siteLine;
    std::string recordLine;
};

// What an incremental run keeps of the site's pages it wrote, when it wrote them all: whether
// they mark missing files, the index's counts, each page but the index as it was left, so that
// a run of which nothing changed can tell that they are still its own, and every file its
// scenes read, once each, so that a change is found before any scene is read.
struct StateSite {
    bool checked = false;
    SiteCounts counts;
    std::vector<FileStamp> pages;
    std::vector<FileStamp> inputs;
};

// The state an incremental run leaves in its output directory, written scene by scene into a
// temporary file that finish renames into place: one JSON document, after the tool's version
// and the settings that shape records (settings, as the caller writes them), with two lines
// a scene: what it is, the part of its record the site reads, then its record, so that a scene
// is found and read alone, and what is unchanged is copied as it is.
class RunStateWriter {
public:
    // The scenes' lines are written on workers, when given, in turn: workers are the writer's
    // alone.
    RunStateWriter(const std::string& outputDirectory, const std::string& settings, const Workers* workers = nullptr);
    ~RunStateWriter();
    RunStateWriter(const RunStateWriter&) = delete;
    RunStateWriter& operator=(const RunStateWriter&) = delete;

    // The scene, with its record (none for a scene not opened), or with the record's lines as
    // an earlier state holds them (each one that is not empty).
    void addScene(const StateScene& scene, const SceneRecord* record, const std::string& siteLine = "", const std::string& recordLine = "");
    // A scene as an earlier state holds it, its three lines unchanged. Throws what writing an
    // earlier scene threw (out of memory).
    void addSceneLines(std::string sceneLine, std::string siteLine, std::string recordLine);
    // Scenes as an earlier state holds them, side by side: the text from the first's line to
    // the end of the last's record.
    void addScenesAsRead(std::string text);
    // The line of the part of record the site reads (of none: a scene not opened), as a state
    // holds it.
    static std::string siteLineOf(const SceneRecord* record);
    // Ends the state with the pages of earlier runs that no scene has now and that were not
    // removed, for a later run to prune, the scene pages given a "Used By" section, and the
    // site's pages when all were written. False, after filing "ERROR writing PATH: REASON" in
    // log, when it could not be written.
    bool finish(RunLog& log, const std::vector<std::string>& orphans, const std::vector<std::string>& pagesWithUsedBy,
                const std::optional<StateSite>& site);

    struct Output;

private:
    // Each line, after the "," that parts scenes, ends in a line feed.
    void writeLines(std::vector<std::string> lines);

    std::string path_;
    std::unique_ptr<Output> output_;
};

// The state an earlier run left, with only each scene's place in the file held: a scene, and
// its record, are read when asked for.
class RunStateReader {
public:
    RunStateReader(const std::string& outputDirectory, const std::string& settings);
    // Why the state cannot be used ("it was written by telvorin 0.9", what is wrong and
    // where); empty when it can, or when there is none.
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }
    // Whether its scenes can be taken: it was read, and the settings are the ones given.
    bool usable() const { return readable_ && sameSettings_; }
    // Whether it was read, whatever its settings: its pages are known.
    bool readable() const { return readable_; }
    // Finds where each scene is, reading the state through once; what is wrong then makes it
    // unusable, with problem() set.
    void index();
    // The scene at path, its three lines read at once, once index() has run.
    std::optional<StateScene> scene(const std::string& path) const;
    // The same in steps: where the scene's three lines are (none when it has none); the lines
    // of some scenes, read; then the scene each gives, on any thread.
    struct SceneLines {
        // Where they begin: in the file, then in the text read.
        std::streamoff at = 0;
        std::size_t sceneBytes = 0;
        std::size_t siteBytes = 0;
        // The record's line, from at; and all three lines' bytes.
        std::size_t recordAt = 0;
        std::size_t bytes = 0;
    };
    std::optional<SceneLines> linesOf(const std::string& path) const;
    // Reads the lines of each scene of lines into the text it gives, and tells each where its
    // are there; those that cannot be read become none.
    std::string readLines(std::vector<std::optional<SceneLines>>& lines) const;
    static std::optional<StateScene> sceneOfLines(std::string_view text, const SceneLines& lines);
    // Each scene's first line in the state's order (sceneOfLine reads it), with the length of
    // its record's line, read in one pass, without index(): until each returns false. True
    // when every scene was given.
    bool eachSceneLine(const std::function<bool(std::string line, std::size_t recordBytes)>& each) const;
    // The scene a state's first line of it gives, whose record's line is recordBytes long.
    static std::optional<StateScene> sceneOfLine(std::string line, std::size_t recordBytes);
    // The whole record of a scene it gave that was opened, and the part the site reads.
    static std::optional<SceneRecord> record(const StateScene& scene);
    static std::optional<SceneRecord> siteRecord(const StateScene& scene);
    // The scene paths it holds, once index() has run.
    std::vector<std::string> paths() const;
    // The pages of earlier runs that no scene of it had, left in place.
    const std::vector<std::string>& orphans() const { return orphans_; }
    // The scene pages that run gave a "Used By" section.
    const std::vector<std::string>& pagesWithUsedBy() const { return pagesWithUsedBy_; }
    // The site's pages that run wrote, when it wrote them all.
    const std::optional<StateSite>& site() const { return site_; }

private:
    // Where a scene's three lines are in the file.
    struct Place {
        std::streamoff scene = 0;
        std::size_t sceneBytes = 0;
        std::size_t siteBytes = 0;
        std::streamoff record = 0;
        std::size_t recordBytes = 0;
    };
    // Leaves nothing of the state to be used.
    void dropAll();

    std::string path_;
    // Open while the reader lives: a state renamed over it is not the one read.
    mutable std::ifstream file_;
    std::string problem_;
    bool readable_ = false;
    bool indexed_ = false;
    bool sameSettings_ = false;
    std::vector<std::string> orphans_;
    std::vector<std::string> pagesWithUsedBy_;
    std::optional<StateSite> site_;
    std::unordered_map<std::string, Place> scenes_;
    std::streamoff firstScene_ = 0;
};

// What the run did, as the report's "counts" give it, but for its findings, which take
// every file to be looked up, and how it ended: {"outputDirectory": DIR, "counts": {"scenes",
// "scenesNotOpened", "pagesWritten", "pagesFailed"}, "status": "success", "findings" or
// "failure"}, as one line of JSON.
// An incremental run adds "scenesReused" to the counts, and a checked run "filesMissing" (the
// distinct files it found nowhere) and, with a baseline, "findingsNew" and "findingsBaselined".
struct CheckCounts {
    std::size_t filesMissing = 0;
    std::size_t findingsNew = 0;
    std::size_t findingsBaselined = 0;
    bool baselined = false;
};
std::string runSummary(std::size_t scenes, std::size_t scenesNotOpened, const RunLog& log, const std::string& outputDirectory,
                       RunStatus status, std::optional<std::size_t> scenesReused = std::nullopt,
                       std::optional<CheckCounts> checked = std::nullopt);

// "success", "findings" or "failure"; statusNamed throws std::out_of_range for any other name.
const char* statusName(RunStatus status);
RunStatus statusNamed(const std::string& name);

}  // namespace telvorin
