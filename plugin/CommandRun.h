#pragma once
// One run of the command: what it was asked, what it learns besides the records, and how it
// shows what went wrong; shared by the run over scenes and the merge of shard reports.

#include "CommandArguments.h"
#include "IncrementalRun.h"

#include "Site.h"

#include <maya/MMessageLog.h>
#include <maya/MTaskPool.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

namespace telvorin {

// Workers on threads of their own: the pool's, which ends, waiting for their work, before
// they do.
struct PooledWorkers : Workers {
    explicit PooledWorkers(unsigned threads)
        : Workers{[this](std::function<void()> work) { return static_cast<bool>(pool.submit(std::move(work))); }, [this] { pool.waitForAll(); }},
          pool(threads) {}
    PooledWorkers(const PooledWorkers&) = delete;
    PooledWorkers& operator=(const PooledWorkers&) = delete;

    MTaskPool pool;
};

struct CommandRun {
    explicit CommandRun(const CommandArguments& asked, const std::string& directory) : arguments(asked), outputDirectory(directory) {}
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    const CommandArguments& arguments;
    // Where pages go: empty (the current directory) or ending in "/".
    const std::string outputDirectory;
    RunLog log;
    ScenePages pages;
    // The threads the report and the JUnit file write a long scene's entries on, beside its
    // pages: one each. Before the outputs, which wait for them as they end.
    PooledWorkers outputWorkers{2};
    // The threads a scene's node pages are written on while the next are made.
    PooledWorkers pageWorkers{2};
    // The threads an incremental run reads the last run's scenes from its state on: more than
    // write pages, which meet at the output folder and go no faster for more. Eight kept up
    // with the run's thread on a library of tiny scenes where four did not; twelve gained
    // nothing more. Idle by the run's end, they make the parts of the site's long pages then.
    PooledWorkers stateWorkers{8};
    // The thread the next state is written on, beside the run.
    PooledWorkers stateWriterWorkers{1};
    // The threads the site's list pages, its overview pages and its authors page take the
    // run's scenes on, in turn.
    PooledWorkers listWorkers{1};
    PooledWorkers overviewWorkers{1};
    PooledWorkers authorsWorkers{1};
    // The site's lists' threads, and the state's readers, idle by the run's end.
    SiteWorkers siteWorkers() const { return {&listWorkers, &overviewWorkers, &authorsWorkers, &stateWorkers}; }
    std::optional<RunReport> report;
    std::optional<SarifReport> sarif;
    std::optional<JUnitReport> junit;
    std::size_t scenes = 0;
    std::size_t scenesNotOpened = 0;
    // -check found what fails the run.
    bool findings = false;
    // A step failed: a scene not opened, a page or report not written.
    bool failed = false;
    // How many of the log's failures have been shown.
    std::size_t failuresShown = 0;
    // The distinct files -check found missing, by the path looked at, and the checked
    // findings the baseline does not have and has.
    std::unordered_set<std::string> filesMissing;
    std::size_t findingsNew = 0;
    std::size_t findingsBaselined = 0;
    std::optional<Baseline> baseline;
    // The output folder as the run found it, listed on a thread of its own while the run
    // begins (listOutputFolderAhead); the names there go to an incremental run. Before the
    // thread, which ends first.
    FolderListing outputListing;
    NamesThere namesThere;
    std::exception_ptr listingFailed;
    PooledWorkers folderWorkers{1};
    bool outputFolderAwaited = false;

    // Shows each failure the log gained since the last call, in the order they were filed,
    // and counts the run failed when there was one. Returns what it is given, so that a
    // step's result passes through.
    bool showNewFailures(bool result);
    // Lists the output folder on its thread; until the listing is awaited, the run's pages
    // look at what stands at their paths themselves.
    void listOutputFolderAhead();
    // Waits for the listing, which the run's pages then trust (and namesThere holds); throws
    // what listing threw. Once waited for, it returns at once.
    void awaitOutputFolder();
    // The findings on the files record names, each marked when the baseline has it; with
    // -check, shows each of a checked kind as a warning and counts it and the files missing.
    // lines, where given, are the lines known of the scene's file, used in place of reading
    // it; they are left those of the findings.
    std::vector<Finding> judgeFindings(const SceneRecord& record, LinesAtOffsets* lines = nullptr);
    // The findings of the kinds -check looks for; none without -check.
    std::vector<Finding> checkedOnly(const std::vector<Finding>& sceneFindings) const;
    // What shapes the site's pages beyond the records.
    SiteSettings siteSettings() const { return {arguments.check, runDate()}; }
    // Hands the scene's findings and failures to the SARIF and JUnit outputs, as asked.
    void addToOutputs(const ReportedScene& scene, const std::vector<Finding>& sceneFindings, const std::vector<Finding>& failures);
    // Ends the SARIF and JUnit outputs, as asked, showing what could not be written.
    void finishOutputs();
    RunStatus status() const { return failed ? RunStatus::Failure : findings ? RunStatus::Findings : RunStatus::Success; }
    // Hands the run's summary back to the caller as the command's result; an incremental run
    // gives the scenes it reused too.
    void setSummary(std::optional<std::size_t> scenesReused = std::nullopt) const;
};

// Shows message (ending in a line feed) as the command's error.
void showError(const std::string& message);
// Shows line (ending in a line feed) as the command's error or warning, by message's
// severity, and keeps message in log when it keeps messages.
void showMessage(RunLog& log, RunMessage message, const std::string& line);
// The command's own error line (ending in a line feed; "ERROR ..."), and its own warning on
// file, shown as "FILE: warning: TEXT"; both kept as messages of kind "command".
void showCommandError(RunLog& log, const std::string& line);
void showCommandWarning(RunLog& log, const std::string& file, const std::string& text);
// The listener the run gives the host's message log: keeps each message in the RunLog data
// points to.
void keepHostMessage(const MMessageLog::Message& message, void* log);

// The merge of the shard reports in the output directory: the site's list pages and the
// run's report, as one run over the whole list would write them; nothing when a shard report
// is missing, of another list, or cannot be read.
void mergeShards(CommandRun& run);

}  // namespace telvorin
