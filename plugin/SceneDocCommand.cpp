#include "SceneDocCommand.h"

#include "CommandArguments.h"

#include "Site.h"
#include "Survey.h"

#include <maya/MFileIO.h>
#include <maya/MString.h>

#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace telvorin {
namespace {

constexpr const char kArgumentError[] = "ERROR specifying arguments\n";

// The records of the current run, in command-line order; empty between runs.
SceneList sceneList;
// Where pages go: empty (the current directory) or ending in "/". Kept between runs, so that
// a run without -od writes where the last one did.
std::string outputDirectory;

void showError(const std::string& message) { MPxCommand::displayError(MString(message.c_str())); }

// Pages go into outputDirectory, which is made when missing; when that fails, its reason
// ("Read-only file system") is filed in log, before each page reports its own. What a killed
// run left there is cleared away.
void prepareOutputDirectory(RunLog& log) {
    if (!outputDirectory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::u8path(outputDirectory), error);
        if (error) log.addFailure({FindingKind::PageNotWritten, std::nullopt, std::nullopt, writingFailure(outputDirectory, error.message())});
    }
    removeStaleTemporaryFiles(outputDirectory);
}

// One run: what it was asked, and what it learns besides the records.
struct Run {
    const CommandArguments& arguments;
    RunLog log;
    ScenePages pages;
    // Every scene path of the run, in command-line order.
    std::vector<ReportedScene> scenes;
    // The report, written scene by scene, when the run asks for one.
    std::optional<RunReport> report;
    // The bytes of to-do notes the records keep for the to-do page.
    std::size_t toDoBytes = 0;
    // How many of the log's failures have been shown.
    std::size_t failuresShown = 0;

    // Shows each failure the log gained since the last call, in the order they were filed.
    // Returns what it is given, so that a step's result passes through.
    bool showNewFailures(bool result) {
        // A failure names files as the scene or the command line gave them: control bytes in
        // a name are shown as \xHH, so that a file cannot drive the terminal.
        for (; failuresShown < log.failures.size(); ++failuresShown) {
            showError(controlBytesShown(log.failures[failuresShown].finding.message) + "\n");
        }
        return result;
    }
};

// The files a scene names are looked up, for the report and the check, before its pages are
// written; -check shows what is missing. False when it found anything.
bool checkScene(SceneRecord& record, Run& run) {
    lookUpSceneFiles(record);
    if (!run.arguments.check) return true;
    bool clean = true;
    for (const Finding& finding : checkSceneFiles(record)) {
        MPxCommand::displayWarning(MString((finding.message + "\n").c_str()));
        clean &= !failsTheRun(finding.kind);
    }
    return clean;
}

// Opens the scene, surveys it and writes its pages before the next scene is opened; false
// when the host could not open it (it gets no record, so that no other scene is documented
// under its name), a page could not be written, or -check found something.
bool documentScene(const std::string& path, Run& run) {
    run.log.currentScene = run.scenes.size();
    const MStatus opened = MFileIO::open(MString(path.c_str()));
    if (!opened) {
        run.log.addFailure({FindingKind::SceneNotOpened, path, std::nullopt, "ERROR opening scene file " + path});
        run.scenes.push_back({path, nullptr, opened.errorString().asChar()});
        return run.showNewFailures(false);
    }
    sceneList.push_back(std::make_unique<SceneRecord>(surveyScene(path)));
    SceneRecord& record = *sceneList.back();
    run.scenes.push_back({path, &record, ""});
    // A run that asks for neither the check nor the report looks nothing up.
    const bool clean = run.arguments.check || run.arguments.reportPath ? checkScene(record, run) : true;
    return run.showNewFailures(writeScenePage(record, run.pages, outputDirectory, run.log)) && clean;
}

// documentScene, but running out of memory fails this scene only: what it held is dropped,
// it is named, and the run goes on with the next.
bool documentSceneWithinMemory(const std::string& path, Run& run) {
    const std::size_t scenesBefore = run.scenes.size();
    const std::size_t recordsBefore = sceneList.size();
    try {
        return documentScene(path, run);
    } catch (const std::bad_alloc&) {
        run.scenes.resize(scenesBefore);
        sceneList.resize(recordsBefore);
        run.log.addFailure({FindingKind::SceneNotOpened, path, std::nullopt, "ERROR out of memory while documenting " + path});
        run.scenes.push_back({path, nullptr, "out of memory"});
        return run.showNewFailures(false);
    }
}

// The most bytes of to-do notes a run keeps for its to-do page.
constexpr std::size_t kMostToDoBytesPerRun = std::size_t(1) << 30;

// A scene documented: it goes into the report, and of its record only what the site's pages
// still need is kept, so that a run holds little more per scene than its path and to-dos.
bool finishScene(bool documented, Run& run) {
    if (run.report) run.report->addScene(run.scenes.back());
    if (!run.scenes.back().record) return documented;
    SceneRecord& record = *sceneList.back();
    const std::size_t toDoBytes = keepWhatTheSiteNeeds(record);
    if (run.toDoBytes + toDoBytes <= kMostToDoBytesPerRun) {
        run.toDoBytes += toDoBytes;
        return documented;
    }
    dropToDos(record);
    run.log.addFailure({FindingKind::PageNotWritten, record.scenePath, std::nullopt,
                        "ERROR " + record.scenePath + ": the run keeps more than 1 GiB of to-do notes; this scene's are left off todo.html"});
    return run.showNewFailures(false);
}

// Documents every scene of the run, then writes the site's pages and the report; false when
// anything failed.
bool documentRun(Run& run) {
    bool succeeded = true;
    for (const std::string& path : run.arguments.scenePaths) {
        if (isSceneFileName(path)) succeeded &= finishScene(documentSceneWithinMemory(path, run), run);
    }
    run.log.currentScene = RunLog::kNoScene;
    succeeded &= run.showNewFailures(writeIndexPage(outputDirectory, run.log));
    succeeded &= run.showNewFailures(writeFilesPage(sceneList, outputDirectory, run.log));
    succeeded &= run.showNewFailures(writeTodoPage(sceneList, outputDirectory, run.log));
    if (run.report) succeeded &= run.showNewFailures(run.report->finish(run.log, succeeded));
    MPxCommand::setResult(MString(runSummary(run.scenes, run.log, outputDirectory).c_str()));
    clearSceneList(sceneList);
    return succeeded;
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
        clearSceneList(sceneList);
        showError("ERROR out of memory\n");
        return MStatus::kFailure;
    }
}

MStatus SceneDocCommand::run(const MArgList& arguments) {
    CommandArguments read;
    const bool complete = readArguments(arguments, read);
    if (read.hasOutputDirectory) outputDirectory = read.outputDirectory;
    if (!complete) {
        showError(kArgumentError);
        return MStatus::kFailure;
    }
    Run run{read, {}, {}, {}, {}, 0, 0};
    prepareOutputDirectory(run.log);
    if (read.reportPath) run.report.emplace(*read.reportPath, outputDirectory);
    try {
        return documentRun(run) ? MStatus::kSuccess : MStatus::kFailure;
    } catch (const std::bad_alloc&) {
        // What the log holds is shown before the run ends on it.
        run.showNewFailures(false);
        throw;
    }
}

}  // namespace telvorin
