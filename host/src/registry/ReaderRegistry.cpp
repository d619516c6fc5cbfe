/*
 * Keeps the table of readers by lower-cased extension and opens scenes through it. Reading only
 * collects diagnostics and any exception in a ParsedScene; openScene then reports them on its own
 * thread and, if the read succeeded, makes the scene current. Warnings are counted per file and
 * run on the way out, and reportWarningsLeftOut later gives one total for what the limit held
 * back.
 */
#include "ReaderRegistry.h"

#include "Diagnostic.h"
#include "HostStatus.h"
#include "ParsedScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace host {
namespace {

std::map<std::string, SceneReader>& readers() {
    static std::map<std::string, SceneReader> table;
    return table;
}

std::string lowerCased(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// ".ma" for "dir/shot.MA"; empty when the file name has no extension.
std::string extensionOf(const std::string& path) {
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, the start of the whole
    // text. In "dir.v2/shot" the name starts at 7 and the dot is at 3, so there is no extension.
    const std::size_t nameStart = path.find_last_of('/') + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) return "";
    return lowerCased(path.substr(dot));
}

// The warnings each file showed in the current run, and those it left out, in the order the
// files first gave one.
struct RunWarnings {
    unsigned long long run = 0;
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> shownAndLeftOut;
    std::vector<std::string> files;
};

RunWarnings& runWarnings() {
    static RunWarnings warnings;
    // A changed run number drops the old counts at the next use, so nothing has to reset them when
    // a run starts.
    if (warnings.run != runNumber()) warnings = RunWarnings{runNumber(), {}, {}};
    return warnings;
}

// Whether the warning is to be shown: within its file's limit for the run.
bool shownInRun(const Diagnostic& warning) {
    RunWarnings& warnings = runWarnings();
    // An entry already there keeps its counts; added is true only for a new path, so files lists
    // each path once.
    auto [counts, added] = warnings.shownAndLeftOut.try_emplace(warning.place.path);
    if (added) warnings.files.push_back(warning.place.path);
    auto& [shown, leftOut] = counts->second;
    if (warning.kind == ReadProblem::WarningsNotShown) {
        // The reader's own count of warnings it held back arrives as text. It joins this file's
        // tally instead of being shown, so that one total covers both.
        leftOut += std::strtoull(warning.details.at(0).c_str(), nullptr, 10);
        return false;
    }
    if (shown == SceneFileLimits{}.maxWarningsPerFile) {
        ++leftOut;
        return false;
    }
    ++shown;
    return true;
}

}  // namespace

void reportWarningsLeftOut() {
    RunWarnings& warnings = runWarnings();
    for (const std::string& file : warnings.files) {
        std::uint64_t& leftOut = warnings.shownAndLeftOut[file].second;
        if (leftOut > 0) reportDiagnostic({Severity::Warning, ReadProblem::WarningsNotShown, Place::file(file), {std::to_string(leftOut)}, {}});
        // Cleared so that a second call in the same run does not repeat the total. The shown count
        // stays, and with it the limit.
        leftOut = 0;
    }
}

MStatus registerReader(const std::string& extension, SceneReader reader) {
    const std::string key = lowerCased(extension);
    // The size test turns away a lone ".", and the last one an empty function, which would throw
    // when called.
    if (key.size() < 2 || key[0] != '.' || !reader) {
        return failedStatus("a reader needs an extension such as \".ma\" and a function");
    }
    // emplace does not replace: the reader registered first stays, and the second is refused.
    if (!readers().emplace(key, std::move(reader)).second) {
        return failedStatus("a reader for \"" + key + "\" files is already registered");
    }
    return MStatus::kSuccess;
}

void unregisterReader(const std::string& extension) { readers().erase(lowerCased(extension)); }

namespace {
std::function<void(const std::string&)>& openObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

void setOpenObserver(std::function<void(const std::string& path)> observer) { openObserver() = std::move(observer); }

ParsedScene parseSceneFile(const std::string& path) {
    ParsedScene parsed;
    // This may run on a worker thread, where an escaping exception would end the program. It is
    // kept and thrown again by openScene.
    try {
        const std::string extension = extensionOf(path);
        auto reader = readers().find(extension);
        if (reader == readers().end()) {
            const std::string text = "no reader for " + (extension.empty() ? std::string("files without an extension")
                                                                           : "\"" + extension + "\" files");
            parsed.diagnostics.push_back({Severity::Error, ReadProblem::Other, Place::file(path), {text}, {}});
            return parsed;
        }
        parsed.scene = std::make_shared<Scene>();
        parsed.read = reader->second(SceneSource{path, nullptr, {}}, *parsed.scene, parsed.diagnostics);
        // Read ahead, the scene goes to another thread: nothing of it waits.
        parsed.scene->fileNames();
    } catch (...) {
        parsed.thrown = std::current_exception();
    }
    return parsed;
}

MStatus openScene(const std::string& path) {
    // Called before the read, so the observer hears of paths that then fail to open as well.
    if (openObserver()) openObserver()(path);
    ParsedScene parsed;
    if (!takeSceneReadAhead(path, parsed)) parsed = parseSceneFile(path);
    if (parsed.thrown) std::rethrow_exception(parsed.thrown);
    std::string firstError;
    for (const Diagnostic& diagnostic : parsed.diagnostics) {
        // Said once a run, however many scenes use the variable.
        if (diagnostic.kind == ReadProblem::VariableNotSet && !firstInRun("variable " + diagnostic.details.at(0))) continue;
        // Errors pass whatever the limit, and so do warnings without a path, which have no file to
        // be counted under.
        if (diagnostic.severity == Severity::Warning && !diagnostic.place.path.empty() && !shownInRun(diagnostic)) continue;
        reportDiagnostic(diagnostic);
        if (diagnostic.severity == Severity::Error && firstError.empty()) firstError = rendered(diagnostic);
    }
    // A failed read leaves the current scene in place. If the reader gave no error of its own, a
    // general one is reported, so no failure goes unsaid.
    if (!parsed.read) {
        if (firstError.empty()) {
            firstError = path + ": cannot be read";
            reportDiagnostic({Severity::Error, ReadProblem::Other, Place::file(path), {"cannot be read"}, {}});
        }
        return failedStatus(firstError);
    }
    // Set before the hand-over, which moves the pointer away and keeps the scene as const.
    parsed.scene->setFile(path);
    setCurrentScene(std::move(parsed.scene));
    return MStatus::kSuccess;
}

}  // namespace host
