/*
 * Holds what a run shares between its scenes and its end: messages are shown to the user and kept
 * in the log, the output folder is listed beside the run, and findings are judged and handed to
 * the SARIF and JUnit outputs. Judging a scene adds to the run's counters and flags, from which
 * the status and the summary are made. Ending the outputs can still turn the run into a failed
 * one, so the summary has to be set after that.
 */
#include "CommandRun.h"

#include <maya/MFileIO.h>
#include <maya/MPxCommand.h>
#include <maya/MString.h>

#include <algorithm>
#include <utility>

namespace telvorin {

void showError(const std::string& message) { MPxCommand::displayError(MString(message.c_str())); }

void showMessage(RunLog& log, RunMessage message, const std::string& line) {
    // Taken before message is moved into the log, so that the choice below does not read a
    // moved-from object.
    const Severity severity = message.severity;
    log.keep(std::move(message));
    if (severity == Severity::Error) {
        showError(line);
    } else {
        MPxCommand::displayWarning(MString(line.c_str()));
    }
}

void showCommandError(RunLog& log, const std::string& line) {
    // The log keeps the text without its line feed, while the line shown has it; this cuts the
    // last character whatever it is.
    showMessage(log, {Severity::Error, "command", std::nullopt, std::nullopt, std::nullopt, line.substr(0, line.size() - 1), std::nullopt}, line);
}

void showCommandWarning(RunLog& log, const std::string& file, const std::string& text) {
    const std::string shownFile = controlBytesShown(file);
    showMessage(log, {Severity::Warning, "command", shownFile, std::nullopt, std::nullopt, text, std::nullopt},
                shownFile + ": warning: " + text + "\n");
}

// log has to point to a live RunLog for as long as this listener can be called: the cast below
// checks nothing.
void keepHostMessage(const MMessageLog::Message& message, void* log) {
    RunMessage kept;
    // Every kind of severity other than a warning is kept as an error.
    kept.severity = message.severity == MMessageLog::kWarning ? Severity::Warning : Severity::Error;
    kept.kind = message.kind.asChar();
    if (message.placeKind != MMessageLog::kNoPlace) kept.file = message.file.asChar();
    // at holds a line or an offset depending on placeKind, so at most one of the two fields is
    // set.
    if (message.placeKind == MMessageLog::kLine) kept.line = message.at;
    if (message.placeKind == MMessageLog::kOffset) kept.offset = message.at;
    kept.text = message.text.asChar();
    static_cast<RunLog*>(log)->keep(std::move(kept));
}

// The cursor failuresShown outlives the call, so each failure is shown once. An argument is
// evaluated before the call, so in showNewFailures(junit->finish(log)) the failures that step
// files are already in the log here.
bool CommandRun::showNewFailures(bool result) {
    // A failure names files as the scene or the command line gave them: control bytes in a
    // name are shown as \xHH, so that a file cannot drive the terminal.
    for (; failuresShown < log.failures.size(); ++failuresShown) {
        const Finding& failure = log.failures[failuresShown].finding;
        const std::string line = controlBytesShown(failure.message);
        showMessage(log, {Severity::Error, findingKindName(failure.kind), failure.file, std::nullopt, std::nullopt, line, std::nullopt}, line + "\n");
        failed = true;
    }
    return result;
}

void CommandRun::listOutputFolderAhead() {
    // No page trusts the last run's listing, nor this one's until it is whole.
    forgetOutputFolder();
    // The task fills outputListing, namesThere and listingFailed without a lock. Nothing else may
    // touch them until awaitOutputFolder has waited for the worker.
    const auto list = [this] {
        try {
            outputListing = listOutputFolder(outputDirectory);
            // The names are moved out here, so in an incremental run the listing trusted later no
            // longer carries them.
            if (arguments.incremental) namesThere = NamesThere(std::move(outputListing.names));
        } catch (...) {
            // Kept for awaitOutputFolder to throw on the run's own thread.
            listingFailed = std::current_exception();
        }
    };
    // When the pool does not take the task, the folder is listed on this thread instead.
    if (!folderWorkers.submit(list)) list();
}

void CommandRun::awaitOutputFolder() {
    if (outputFolderAwaited) return;
    folderWorkers.waitForAll();
    // Set before the rethrow: after a failed listing, a second call returns quietly and the
    // listing is still not trusted.
    outputFolderAwaited = true;
    if (listingFailed) std::rethrow_exception(std::exchange(listingFailed, nullptr));
    trustOutputFolder(std::move(outputListing));
}

namespace {

// The line lines give at offset; 0 when they give none.
std::uint64_t lineAt(const LinesAtOffsets& lines, std::uint64_t offset) {
    // lines must be sorted by offset. Pairs compare by offset first, so (offset, 0) lands on the
    // first entry at or past offset: with {(10,2),(40,5)}, 40 gives 5, while 20 stops at (40,5)
    // and gives 0.
    const auto at = std::lower_bound(lines.begin(), lines.end(), std::make_pair(offset, std::uint64_t{0}));
    return at != lines.end() && at->first == offset ? at->second : 0;
}

// In a text scene file, a finding is placed by its line: the offsets become lines, those not
// in known looked up in increasing order in one pass over the file. Where the file cannot be
// read, they stay offsets. known is left holding the lines of these findings.
void placeByLines(const std::string& scenePath, std::vector<Finding>& findings, LinesAtOffsets& known) {
    // The ending is compared in exact case. For any other file the findings keep their offsets and
    // known is emptied.
    const bool text = scenePath.size() > 3 && scenePath.compare(scenePath.size() - 3, 3, ".ma") == 0;
    if (!text) {
        known.clear();
        return;
    }
    std::vector<Finding*> placed;
    for (Finding& finding : findings) {
        if (finding.offset) placed.push_back(&finding);
    }
    // Pointers are sorted, so findings keeps its own order. The sort brings equal offsets together
    // and makes both lines and unknown increasing, which the binary searches below rely on.
    std::stable_sort(placed.begin(), placed.end(), [](const Finding* a, const Finding* b) { return *a->offset < *b->offset; });
    LinesAtOffsets lines;
    std::vector<unsigned long long> unknown;
    for (const Finding* finding : placed) {
        const std::uint64_t offset = *finding->offset;
        // Findings at one offset share an entry. Offsets 40, 10, 40 with (10,2) known give lines
        // {(10,2),(40,0)} and unknown {40}.
        if (!lines.empty() && lines.back().first == offset) continue;
        lines.emplace_back(offset, lineAt(known, offset));
        if (lines.back().second == 0) unknown.push_back(offset);
    }
    // Emptied before the file is read, so a failed read leaves no lines behind that the findings
    // were not given.
    known.clear();
    std::vector<unsigned long long> found;
    // The file is not read when every line is known. When reading fails, no finding is placed, not
    // even one whose line was known.
    if (!unknown.empty() && !MFileIO::getLinesAt(MString(scenePath.c_str()), unknown, found)) return;
    for (auto& [offset, line] : lines) {
        // found runs parallel to unknown, so an offset's index in one is its line's index in the
        // other.
        if (line == 0) line = found[static_cast<std::size_t>(std::lower_bound(unknown.begin(), unknown.end(), offset) - unknown.begin())];
    }
    for (Finding* finding : placed) placeFindingAtLine(*finding, lineAt(lines, *finding->offset));
    known = std::move(lines);
}

}  // namespace

std::vector<Finding> CommandRun::judgeFindings(const SceneRecord& record, LinesAtOffsets* lines) {
    std::vector<Finding> found = checkSceneFiles(record);
    LinesAtOffsets none;
    placeByLines(record.scenePath, found, lines ? *lines : none);
    for (Finding& finding : found) {
        // Marked before the filter below, so findings of unchecked kinds carry the mark too, and
        // before arguments.fails, which reads it.
        finding.baselined = baseline && baseline->has(finding);
        if (!arguments.check || !arguments.checks(finding.kind)) continue;
        // A finding's line is "SCENE: warning: TEXT": the message shown is the text, in the
        // scene (the line the finding has is not shown).
        const std::size_t placeLength = (record.scenePath + ": warning: ").size();
        // The min keeps substr from throwing when a message is shorter than its expected prefix.
        // For scene "a.ma" the prefix is 15 characters, so "a.ma: warning: no file" is kept as "no
        // file".
        showMessage(log,
                    {Severity::Warning, findingKindName(finding.kind), record.scenePath, std::nullopt, std::nullopt,
                     finding.message.substr(std::min(placeLength, finding.message.size())), std::nullopt},
                    finding.message + "\n");
        finding.fails = arguments.fails(finding);
        // Once set, this stays set for the rest of the run, whatever later scenes hold.
        findings |= finding.fails;
        (finding.baselined ? findingsBaselined : findingsNew) += 1;
        // A set, so a file missing from several scenes counts once. Files of baselined findings
        // are counted as well.
        if (tellsOfAMissingFile(finding.kind)) filesMissing.insert(missingFileOf(finding));
    }
    return found;
}

std::vector<Finding> CommandRun::checkedOnly(const std::vector<Finding>& sceneFindings) const {
    std::vector<Finding> checked;
    if (!arguments.check) return checked;
    for (const Finding& finding : sceneFindings) {
        if (arguments.checks(finding.kind)) checked.push_back(finding);
    }
    return checked;
}

void CommandRun::addToOutputs(const ReportedScene& scene, const std::vector<Finding>& sceneFindings, const std::vector<Finding>& failures) {
    if (sarif) {
        std::vector<Finding> checked;
        // Filtered by kind alone, without the test of -check that checkedOnly makes, so SARIF gets
        // findings on a run without -check too. JUnit below is given all of them.
        for (const Finding& finding : sceneFindings) {
            if (arguments.checks(finding.kind)) checked.push_back(finding);
        }
        sarif->addScene(checked);
    }
    if (junit) junit->addScene(scene, sceneFindings, failures);
}

void CommandRun::finishOutputs() {
    // SARIF ends first, told whether the run has succeeded so far; findings that fail the run
    // count against that as failed steps do.
    if (sarif) showNewFailures(sarif->finish(log, status() == RunStatus::Success));
    if (junit) showNewFailures(junit->finish(log));
}

void CommandRun::setSummary(std::optional<std::size_t> scenesReused) const {
    std::optional<CheckCounts> checked;
    // Without -check the counts stay unset rather than zero, so runSummary can tell "not checked"
    // from "nothing found".
    if (arguments.check) checked = CheckCounts{filesMissing.size(), findingsNew, findingsBaselined, baseline.has_value()};
    MPxCommand::setResult(MString(runSummary(scenes, scenesNotOpened, log, outputDirectory, status(), scenesReused, checked).c_str()));
}

}  // namespace telvorin
