#include "SceneDocCommand.h"

#include "CommandRun.h"
#include "IncrementalRun.h"

#include "Site.h"
#include "Survey.h"

#include <maya/MFileIO.h>
#include <maya/MString.h>

#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace telvorin {

namespace {

constexpr const char kArgumentError[] = "ERROR specifying arguments\n";

// Where pages go. Kept between runs, so that a run without -od writes where the last one did.
std::string outputDirectory;

// Pages go into the output directory, which is made when missing; when that fails, its reason
// ("Read-only file system") is filed in log, before each page reports its own. What a killed
// run left there is cleared away, and the rest listed, on a thread of its own while the run
// begins; what else is there an incremental run keeps, and any other run drops the state an
// incremental one left.
void prepareOutputDirectory(CommandRun& run) {
    if (!run.outputDirectory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::u8path(run.outputDirectory), error);
        if (error) {
            run.log.addFailure({FindingKind::PageNotWritten, std::nullopt, std::nullopt, writingFailure(run.outputDirectory, error.message())});
        }
    }
    run.listOutputFolderAhead();
    if (!run.arguments.incremental) {
        // This run's pages are none the last incremental run's state describes: the next one
        // starts afresh rather than keep them as that state knew them.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::u8path(runStatePath(run.outputDirectory)), ignored);
    }
}

Finding sceneNotOpened(const std::string& path, std::string message) {
    Finding finding{FindingKind::SceneNotOpened, path, std::nullopt, std::move(message)};
    finding.file = path;
    return finding;
}

// A run over scenes: the scene list, the names of its pages, and where each scene goes.
struct SceneRun {
    CommandRun& run;
    const std::vector<std::string>& scenePaths;
    const ScenePageNames& names;
    // What the scene pages link to: the run's other scenes, and missing files when checked.
    const ScenePageLinks links;
    std::optional<SiteLists> lists;
    std::optional<ShardReport> shardReport;
    std::optional<IncrementalRun> incremental;
    // The findings on the files of the scene being documented, and the lines of its file they
    // were placed at: for a reused scene, those the last run placed them at until they are
    // judged again.
    std::vector<Finding> findings;
    LinesAtOffsets findingLines;
    // Scenes opened before the run comes to them, by their place in the list: what opening
    // each gave, which the run takes in its turn.
    struct Opened {
        std::unique_ptr<SceneRecord> record;
        std::string error;
        std::vector<Finding> failures;
    };
    std::map<std::size_t, Opened> opened;

    // The files a scene names are looked up, for the report, the check and a merge; a run that
    // asks for none of them looks nothing up.
    bool looksUpFiles() const { return run.arguments.check || run.report || shardReport; }
    // The outputs that read a scene's whole record; the site's lists and links read a part.
    bool needsWholeRecords() const { return looksUpFiles() || run.sarif || run.junit; }
};

// The scene as the outputs are given it.
ReportedScene reportedScene(const SceneRun& sceneRun, std::size_t scene, const SceneRecord* record, const std::string& error, bool reused) {
    ReportedScene reported{sceneRun.scenePaths[scene], record, error, std::nullopt};
    if (sceneRun.incremental) reported.reused = reused;
    return reported;
}

// Writes the scene's pages; meanwhile the report and the JUnit file write a long scene's
// entries on other threads.
void writePages(std::size_t scene, SceneRun& sceneRun, SceneRecord& record, bool reused) {
    CommandRun& run = sceneRun.run;
    const ReportedScene reported = reportedScene(sceneRun, scene, &record, "", reused);
    if (run.report) run.report->startScene(reported, run.outputWorkers);
    if (run.junit) run.junit->startScene(reported, run.outputWorkers);
    writeScenePage(record, run.pages, run.outputDirectory, run.log, sceneRun.links, &run.pageWorkers);
}

// Opens the scene, surveys it and writes its pages before the next scene is opened. A scene
// the host could not open gets no record, so that no other scene is documented under its name.
std::unique_ptr<SceneRecord> documentScene(std::size_t scene, SceneRun& sceneRun, std::string& error) {
    CommandRun& run = sceneRun.run;
    const std::string& path = sceneRun.scenePaths[scene];
    const MStatus opened = MFileIO::open(MString(path.c_str()));
    if (!opened) {
        run.log.addFailure(sceneNotOpened(path, "ERROR opening scene file " + path));
        error = opened.errorString().asChar();
        return nullptr;
    }
    auto record = std::make_unique<SceneRecord>(surveyScene(path));
    claimScenePage(*record, sceneRun.names, scene, run.outputDirectory, run.log);
    // Files are looked up before the pages are written, so that the check's findings come first.
    if (sceneRun.looksUpFiles()) {
        lookUpSceneFiles(*record);
        sceneRun.findings = run.judgeFindings(*record, &sceneRun.findingLines);
    }
    run.showNewFailures(true);
    writePages(scene, sceneRun, *record, false);
    return record;
}

// What the last incremental run left for a scene nothing of which has changed, as if the
// scene had been opened: its record, its page named over this run's list, its files looked up
// again for the report and the check (a texture can go without its scene changing), and its
// pages written where they are missing, or where what they link to or mark beyond the scene
// has changed (another scene of the run, a file now missing). When nothing needs more of the
// scene than the site's lists and its pages stay, the part of the record the lists read is all
// that is read. read is what was read ahead: that part, or the whole record. Null when the
// last run's record cannot be read. recordKept tells whether the last run's record stays as
// its state has it, pages and all.
std::unique_ptr<SceneRecord> reuseScene(std::size_t scene, SceneRun& sceneRun, const StateScene& last, IncrementalRun::Unchanged read,
                                        bool& recordKept) {
    CommandRun& run = sceneRun.run;
    const bool pageIsOwn = !sceneRun.names.earlierWithPage(scene);
    if (read.sitePart && read.record && read.pagesKept) {
        auto site = std::make_unique<SceneRecord>(std::move(*read.record));
        claimScenePage(*site, sceneRun.names, scene, run.outputDirectory, run.log);
        recordKept = true;
        return site;
    }
    std::optional<SceneRecord> whole = !read.sitePart && read.record ? std::move(read.record) : RunStateReader::record(last);
    if (!whole) return nullptr;
    auto record = std::make_unique<SceneRecord>(std::move(*whole));
    claimScenePage(*record, sceneRun.names, scene, run.outputDirectory, run.log);
    // Found as the last run found them, the files leave the record its last line.
    bool lookedUpAlike = true;
    if (sceneRun.looksUpFiles()) {
        const std::map<std::string, FileLookup> before = std::move(record->fileLookups);
        record->fileLookups.clear();
        lookUpSceneFiles(*record);
        sceneRun.findings = run.judgeFindings(*record, &sceneRun.findingLines);
        lookedUpAlike = record->fileLookups == before;
    }
    const bool pagesKept = pageIsOwn && sceneRun.incremental->pagesKept(last, record->pagePath, *record);
    recordKept = pagesKept && lookedUpAlike;
    run.showNewFailures(true);
    if (!pagesKept) writePages(scene, sceneRun, *record, true);
    return record;
}

// Adds to failures those the log filed since it held before of them: a scene's, for what keeps
// them beside the log.
void addFailuresSince(const RunLog& log, std::size_t before, std::vector<Finding>& failures) {
    for (std::size_t i = before; i < log.failures.size(); ++i) failures.push_back(log.failures[i].finding);
}

// Running out of memory while documenting the scene at path fails it only: what the outputs
// write of it beside its pages goes with it, it is named, and the run goes on with the next.
void failForMemory(CommandRun& run, const std::string& path, std::string& error) {
    if (run.report) run.report->dropScene();
    if (run.junit) run.junit->dropScene();
    run.log.addFailure(sceneNotOpened(path, "ERROR out of memory while documenting " + path));
    error = "out of memory";
}

// documentScene (or what opening it before gave), then the scene goes into the report and the
// site's lists, and its record is dropped.
void documentSceneWithinMemory(std::size_t scene, SceneRun& sceneRun) {
    CommandRun& run = sceneRun.run;
    const std::string& path = sceneRun.scenePaths[scene];
    run.log.currentScene = scene;
    if (run.log.keepsMessages) run.log.currentScenePath = path;
    const std::size_t failuresBefore = run.log.failures.size();
    std::string error;
    std::unique_ptr<SceneRecord> record;
    // The scene's failures, for what keeps them beside the run's log.
    std::vector<Finding> failures;
    std::optional<StateScene> last;
    bool recordKept = false;
    const auto opened = sceneRun.opened.find(scene);
    if (opened != sceneRun.opened.end()) {
        record = std::move(opened->second.record);
        error = std::move(opened->second.error);
        failures = std::move(opened->second.failures);
        sceneRun.opened.erase(opened);
        sceneRun.findingLines.clear();
    } else {
        IncrementalRun::Unchanged unchanged = sceneRun.incremental ? sceneRun.incremental->unchangedAt(scene) : IncrementalRun::Unchanged{};
        last = std::move(unchanged.last);
        sceneRun.findingLines = last ? last->findingLines : LinesAtOffsets{};
        try {
            if (last) record = reuseScene(scene, sceneRun, *last, std::move(unchanged), recordKept);
            if (!record) {
                last.reset();
                sceneRun.findingLines.clear();
                record = documentScene(scene, sceneRun, error);
            }
        } catch (const std::bad_alloc&) {
            record.reset();
            failForMemory(run, path, error);
        }
    }
    run.showNewFailures(true);
    ++run.scenes;
    run.scenesNotOpened += record ? 0 : 1;
    const bool reused = last && record;
    const ReportedScene reported = reportedScene(sceneRun, scene, record.get(), error, reused);
    if (sceneRun.shardReport || sceneRun.incremental || run.junit) {
        addFailuresSince(run.log, failuresBefore, failures);
    }
    run.addToOutputs(reported, sceneRun.findings, failures);
    // The lists take the scene on their workers; the last of them to let go frees the record.
    std::shared_ptr<const SceneRecord> kept = std::move(record);
    if (sceneRun.lists) sceneRun.lists->addScene(reported, run.checkedOnly(sceneRun.findings), kept);
    if (run.report) run.report->addScene(reported, std::move(sceneRun.findings));
    sceneRun.findings.clear();
    if (sceneRun.shardReport) {
        // The shard keeps its reader's messages for the merge, which shows the rest again.
        std::vector<RunMessage> messages;
        for (RunMessage& message : run.log.messages) {
            FindingKind kind{};
            if (message.kind != "command" && !findingKindNamed(message.kind, kind)) messages.push_back(std::move(message));
        }
        run.log.messages.clear();
        sceneRun.shardReport->addScene(reported, failures, messages, sceneRun.findingLines);
    }
    if (sceneRun.incremental) {
        sceneRun.incremental->reused += reused ? 1 : 0;
        sceneRun.incremental->addScene(path, kept.get(), error, std::move(failures), std::move(sceneRun.findingLines), reused ? &*last : nullptr,
                                       recordKept);
        sceneRun.incremental->discard(std::move(kept), std::move(last));
    }
}

// Opens the scene and writes its pages before the run takes it in its turn, into
// sceneRun.opened, where the run finds what opening it gave.
const SceneRun::Opened& openBefore(std::size_t scene, SceneRun& sceneRun) {
    CommandRun& run = sceneRun.run;
    const std::size_t failuresBefore = run.log.failures.size();
    SceneRun::Opened& opened = sceneRun.opened[scene];
    try {
        opened.record = documentScene(scene, sceneRun, opened.error);
    } catch (const std::bad_alloc&) {
        opened.record.reset();
        failForMemory(run, sceneRun.scenePaths[scene], opened.error);
    }
    run.showNewFailures(true);
    addFailuresSince(run.log, failuresBefore, opened.failures);
    return opened;
}

// An incremental run whose site's pages all stay, or were edited where they lie, reused of its
// scenes taken from the last run's state: the index is written again, with counts, for the
// run's date.
void keepLastRun(CommandRun& run, IncrementalRun& incremental, std::size_t scenes, std::size_t reused, const SiteCounts& counts) {
    run.scenes = scenes;
    incremental.reused = reused;
    run.showNewFailures(writeIndexPage(run.outputDirectory, run.log, counts, 0, run.siteSettings()));
    // The folder's listing, begun with the run, is done with: what it threw is not lost.
    run.awaitOutputFolder();
    run.setSummary(incremental.reused);
}

// The site's pages made again, of a run whose scenes opened again (those of sceneRun.opened,
// after files changed) leave every other scene as the last run left it, pages and all: the
// others' parts the site reads are taken from the last state, and their lines go into the next
// one as they are, beside the run.
void remakeTheSite(CommandRun& run, SceneRun& sceneRun, const std::vector<FileStamp>& files) {
    IncrementalRun& incremental = *sceneRun.incremental;
    const std::size_t scenes = sceneRun.scenePaths.size();
    run.awaitOutputFolder();
    incremental.readSitePartsAhead(sceneRun.names, files, run.stateWorkers);
    sceneRun.lists.emplace(run.outputDirectory, run.siteSettings(), run.siteWorkers());
    for (std::size_t scene = 0; scene < scenes; ++scene) {
        const std::string& path = sceneRun.scenePaths[scene];
        run.log.currentScene = scene;
        auto opened = sceneRun.opened.find(scene);
        std::shared_ptr<SceneRecord> record;
        std::optional<StateScene> last;
        if (opened == sceneRun.opened.end()) {
            IncrementalRun::Unchanged unchanged = incremental.unchangedAt(scene);
            if (unchanged.record) {
                last = std::move(unchanged.last);
                record = std::make_shared<SceneRecord>(std::move(*unchanged.record));
                claimScenePage(*record, sceneRun.names, scene, run.outputDirectory, run.log);
            } else {
                // Its part cannot be read from the state: the scene is opened, as the run
                // opens any scene whose state it cannot use.
                openBefore(scene, sceneRun);
                opened = sceneRun.opened.find(scene);
            }
        }
        SceneRun::Opened now;
        if (opened != sceneRun.opened.end()) {
            now = std::move(opened->second);
            record = std::move(now.record);
            run.scenesNotOpened += record ? 0 : 1;
        }
        sceneRun.lists->addScene(reportedScene(sceneRun, scene, record.get(), now.error, last.has_value()), {}, record);
        // A scene taken from the state was judged as the last run left it, among the same scenes:
        // its record and pages are that run's, and so are its lines.
        LinesAtOffsets findingLines = last ? last->findingLines : LinesAtOffsets{};
        incremental.addScene(path, record.get(), now.error, std::move(now.failures), std::move(findingLines), last ? &*last : nullptr, true);
        incremental.reused += last ? 1 : 0;
        incremental.discard(std::move(record), std::move(last));
    }
    run.log.currentScene = RunLog::kNoScene;
    run.scenes = scenes;
    const bool siteWritten = run.showNewFailures(sceneRun.lists->finish(run.log, incremental.pagesWithUsedByBefore()));
    run.showNewFailures(
        incremental.finish(run.log, sceneRun.lists->pagesWithUsedBy(), siteWritten ? &sceneRun.lists->counts() : nullptr));
    run.setSummary(incremental.reused);
}

// What opening them again gave of the scenes of sceneRun.opened, each opened with nothing failed.
std::vector<IncrementalRun::Reopened> reopenedOf(const SceneRun& sceneRun) {
    std::vector<IncrementalRun::Reopened> reopened;
    for (const auto& [scene, opened] : sceneRun.opened) reopened.push_back({scene, opened.record.get()});
    return reopened;
}

// The site's pages edited where they lie, of a run whose scenes opened again (those of
// sceneRun.opened) leave every other scene as the last run left it, pages and all, and change
// their own rows of the site's pages alone; false, writing nothing, where that cannot be.
bool editTheSite(CommandRun& run, SceneRun& sceneRun) {
    IncrementalRun& incremental = *sceneRun.incremental;
    std::vector<SceneRecord> before;
    before.reserve(sceneRun.opened.size());
    std::vector<SceneChange> changes;
    for (const auto& [scene, opened] : sceneRun.opened) {
        std::optional<SceneRecord> last = incremental.siteRecordBefore(sceneRun.scenePaths[scene], opened.record->pagePath);
        if (!last) return false;
        before.push_back(std::move(*last));
        changes.push_back({&before.back(), opened.record.get()});
    }
    SiteCounts counts = incremental.siteCountsBefore();
    const SiteEdit edit = editSitePages(run.outputDirectory, changes, counts, run.log);
    if (edit == SiteEdit::NotEdited) return false;
    run.showNewFailures(edit == SiteEdit::Edited);
    const std::vector<IncrementalRun::Reopened> reopened = reopenedOf(sceneRun);
    run.showNewFailures(incremental.finishEditingTheSite(run.log, sceneRun.names, reopened, edit == SiteEdit::Edited ? &counts : nullptr,
                                                         incremental.pagesWithUsedByBefore()));
    keepLastRun(run, incremental, sceneRun.scenePaths.size(), sceneRun.scenePaths.size() - reopened.size(), counts);
    return true;
}

// Where the files changed since the last run are scenes of the run alone, opens them before the
// run takes the others, and writes their pages. When nothing failed, each has the pages it had,
// and the other scenes are as the last run left them, their pages all stay, and so do the
// site's pages where what the site reads of each scene opened is as it was; else those are
// edited where they lie, or made again, and the run is done. Else the run takes the scenes
// opened in their turn, and false is returned.
bool keepTheSite(CommandRun& run, SceneRun& sceneRun, const std::vector<FileStamp>& files) {
    IncrementalRun& incremental = *sceneRun.incremental;
    const std::optional<std::vector<std::size_t>> changed = incremental.scenesOfFiles(files);
    if (!changed) return false;
    bool othersStay = true;
    bool keeps = true;
    for (const std::size_t scene : *changed) {
        const std::string& path = sceneRun.scenePaths[scene];
        run.log.currentScene = scene;
        if (run.log.keepsMessages) run.log.currentScenePath = path;
        const SceneRun::Opened& opened = openBefore(scene, sceneRun);
        othersStay = othersStay && opened.record && opened.failures.empty() && incremental.hasThePagesItHad(path, *opened.record);
        keeps = keeps && othersStay && incremental.keepsTheSite(path, *opened.record);
    }
    run.log.currentScene = RunLog::kNoScene;
    run.log.currentScenePath.clear();
    if (!othersStay || incremental.scenesChanged(sceneRun.names, files, run.stateWorkers) != changed) return false;
    if (!keeps) {
        if (!editTheSite(run, sceneRun)) remakeTheSite(run, sceneRun, files);
        return true;
    }
    const std::vector<IncrementalRun::Reopened> reopened = reopenedOf(sceneRun);
    run.showNewFailures(incremental.finishKeepingTheSite(run.log, sceneRun.names, reopened));
    keepLastRun(run, incremental, sceneRun.scenePaths.size(), sceneRun.scenePaths.size() - reopened.size(), incremental.siteCountsBefore());
    return true;
}

// Documents the run's scenes (a shard's block of them), then writes the site's list pages and
// the report, or the shard's report.
void documentRun(CommandRun& run, std::vector<std::string> scenePaths) {
    const RunScenes scenes = runScenesOf(std::move(scenePaths));
    for (const std::string& path : scenes.givenAgain) {
        showCommandWarning(run.log, path, "given again; the scene is documented once");
    }
    const ScenePageNames names(scenes.paths);
    const RunSceneIndex index(names);
    SceneRun sceneRun{run, scenes.paths, names, {&index, run.arguments.check}, {}, {}, {}, {}, {}, {}};
    ShardBlock block{0, scenes.paths.size()};
    if (run.arguments.shards > 0) {
        block = shardBlock(scenes.paths.size(), run.arguments.shard, run.arguments.shards);
        sceneRun.shardReport.emplace(run.outputDirectory,
                                     ShardOf{run.arguments.shard, run.arguments.shards, scenes.paths.size(), run.arguments.listDigest});
    } else {
        if (run.arguments.incremental) {
            sceneRun.incremental.emplace(run.arguments, run.outputDirectory, sceneRun.links, run.log, &run.stateWriterWorkers);
            sceneRun.incremental->findLastScenes(run.log);
            // What reads whole records reads them anew each run: only the site's pages can stay.
            // Whether they do is known while the output folder is still being listed: each page
            // of the last run is looked at.
            const std::optional<std::vector<FileStamp>> files =
                sceneRun.needsWholeRecords() ? std::nullopt : sceneRun.incremental->filesChanged(run.stateWorkers);
            if (files && files->empty()) {
                const std::optional<std::vector<std::size_t>> changed = sceneRun.incremental->scenesChanged(names, *files, run.stateWorkers);
                if (changed && changed->empty()) {
                    return keepLastRun(run, *sceneRun.incremental, scenes.paths.size(), scenes.paths.size(),
                                       sceneRun.incremental->siteCountsBefore());
                }
            }
            if (files && !files->empty() && keepTheSite(run, sceneRun, *files)) return;
            run.awaitOutputFolder();
            sceneRun.incremental->takeNamesThere(std::move(run.namesThere));
            // The last run's scenes are read and judged on their own workers ahead of the run, with
            // their records; the part the site's lists read is all a scene whose pages stay needs.
            sceneRun.incremental->judgeAhead(names, block.begin, block.end, !sceneRun.needsWholeRecords(), run.stateWorkers);
        }
        sceneRun.lists.emplace(run.outputDirectory, run.siteSettings(), run.siteWorkers());
    }
    run.awaitOutputFolder();
    for (std::size_t scene = block.begin; scene < block.end; ++scene) documentSceneWithinMemory(scene, sceneRun);
    run.log.currentScene = RunLog::kNoScene;
    run.log.currentScenePath.clear();
    // What each file's warnings left out is said before the report, which keeps it.
    if (run.log.keepsMessages) MMessageLog::showWarningsLeftOut();
    bool siteWritten = false;
    if (sceneRun.lists) {
        const std::vector<std::string> before = sceneRun.incremental ? sceneRun.incremental->pagesWithUsedByBefore() : std::vector<std::string>{};
        siteWritten = run.showNewFailures(sceneRun.lists->finish(run.log, before));
    }
    if (sceneRun.incremental) {
        run.showNewFailures(
            sceneRun.incremental->finish(run.log, sceneRun.lists->pagesWithUsedBy(), siteWritten ? &sceneRun.lists->counts() : nullptr));
    }
    run.finishOutputs();
    if (run.report) run.showNewFailures(run.report->finish(run.log, run.status() == RunStatus::Success));
    if (sceneRun.shardReport) run.showNewFailures(sceneRun.shardReport->finish(run.log, run.status()));
    run.setSummary(sceneRun.incremental ? std::optional<std::size_t>(sceneRun.incremental->reused) : std::nullopt);
}

}  // namespace

SceneDocCommand::~SceneDocCommand() = default;

MStatus SceneDocCommand::execute(const MArgList& arguments) {
    // Running out of memory is the one exception the run can meet: a scene that meets it is
    // dropped, and the run goes on; met by the site's pages or the report, it ends the run,
    // which leaves nothing behind for the next.
    try {
        return run(arguments);
    } catch (const std::bad_alloc&) {
        showError("ERROR out of memory\n");
        return MStatus::kFailure;
    }
}

MStatus SceneDocCommand::run(const MArgList& arguments) {
    CommandArguments read;
    const bool complete = readArguments(arguments, read);
    if (read.hasOutputDirectory) outputDirectory = read.outputDirectory;
    // A shard writes its own report, which the merge makes the run's report from.
    if (!complete || (read.shards > 0 && (read.reportPath || read.sarifPath || read.junitPath || read.merge)) || (read.incremental && (read.shards > 0 || read.merge))) {
        showError(kArgumentError);
        return MStatus::kFailure;
    }
    // The scene paths are moved on, not copied: a library's list is held as few times as it can be.
    std::vector<std::string> scenePaths = std::move(read.scenePaths);
    CommandRun run(read, outputDirectory);
    if (read.baselinePath) {
        std::string problem;
        if (!run.baseline.emplace().read(*read.baselinePath, problem)) {
            showError("ERROR baseline " + controlBytesShown(*read.baselinePath) + " " + problem + "\n");
            return MStatus::kFailure;
        }
    }
    prepareOutputDirectory(run);
    try {
        if (read.shards == 0 && read.reportPath) run.report.emplace(*read.reportPath, outputDirectory);
        if (read.shards == 0 && read.sarifPath) run.sarif.emplace(*read.sarifPath);
        if (read.shards == 0 && read.junitPath) run.junit.emplace(*read.junitPath);
        run.log.keepsMessages = run.report || read.shards > 0;
        if (run.log.keepsMessages) MMessageLog::listen(keepHostMessage, &run.log);
        if (read.merge) {
            run.awaitOutputFolder();
            mergeShards(run);
        } else {
            documentRun(run, std::move(scenePaths));
        }
    } catch (const std::bad_alloc&) {
        MMessageLog::stopListening();
        // What the log holds is shown before the run ends on it.
        run.showNewFailures(false);
        throw;
    }
    MMessageLog::stopListening();
    return run.status() == RunStatus::Success ? MStatus::kSuccess : MStatus::kFailure;
}

}  // namespace telvorin
