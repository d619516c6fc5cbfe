// The documentation command as a program: the host with the telvorin plug-in loaded.

#include "CommandLine.h"
#include "HostMessages.h"
#include "HostPlugins.h"
#include "ProgramStart.h"
#include "ReaderRegistry.h"
#include "RunProgress.h"
#include "SceneOperands.h"
#include "TelvorinOptions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds the behaviour promised to users, printed on standard output for --help and on standard
// error when nothing to do is named. Defaults, limits and statuses written here, such as 1 to 256
// jobs, are set elsewhere in code and have to be changed together.
constexpr const char kUsage[] =
    "usage: telvorin [OPTIONS] [SCENE | FOLDER]...\n"
    "       telvorin --help | --version\n"
    "\n"
    "Writes a static HTML documentation site for scene files: one page per scene (counts\n"
    "of meshes, NURBS surfaces, materials and lights; texture and referenced files), one\n"
    "page per node that carries a \"notes\" attribute, and index.html, files.html and\n"
    "todo.html, which gathers every \\todo note of the run.\n"
    "\n"
    "Scenes are named as paths, folders or patterns. A folder is searched at every depth\n"
    "for files whose names end in .ma or .mb (in lower case), in byte order of their\n"
    "paths, skipping hidden folders and links to folders. An argument holding *, ? or [\n"
    "that names no file is expanded here, in byte order. Any other path is skipped with a\n"
    "warning.\n"
    "\n"
    "  -o DIR, --output DIR, -od DIR\n"
    "                 write the pages into DIR, made when missing (default: the current\n"
    "                 directory)\n"
    "  -f SCENE       document SCENE as it is named, without expanding it (repeatable)\n"
    "  --json REPORT, -json REPORT\n"
    "                 after the pages, write the run as JSON to REPORT (\"-\" for standard\n"
    "                 output): each scene with its counts, textures, references and\n"
    "                 documented nodes, each file looked up on disk, then the findings,\n"
    "                 the counts and the status; replaced whole, like a page\n"
    "  --check, -check\n"
    "                 look up every texture and referenced file as the host resolves it\n"
    "                 (<UDIM>, <UVTILE>, <f> and #### matched against the folder's files)\n"
    "                 and every file a \\requires note names; show each one missing as\n"
    "                 \"SCENE: warning: ...\" and fail the run\n"
    "  --project DIR  resolve relative texture and reference paths against DIR first\n"
    "                 (default: the nearest folder at or above each scene's that holds a\n"
    "                 workspace.mel)\n"
    "  -j N, --jobs N read up to N of the next scenes on N threads while one is documented\n"
    "                 (1 to 256; default: the processors the run may use; 1 reads each\n"
    "                 scene only when it is opened); pages, report and messages are the\n"
    "                 same for every N\n"
    "  --plugin PATH  load the plug-in from PATH (also TELVORIN_PLUGIN=PATH; default: beside\n"
    "                 the program, in ../plugins/ or ../lib/telvorin/plugins/)\n"
    "  -q, --quiet    show only warnings and errors: no progress, no summary\n"
    "  --progress, --no-progress\n"
    "                 show \"[N/TOTAL] SCENE\" as each scene is opened (default: only when\n"
    "                 standard error is a terminal, where the line is redrawn in place)\n"
    "  --version      show the version\n"
    "  -h, --help     show this help; nothing is written\n"
    "  --             end of the options: every later argument is a scene or folder\n"
    "\n"
    "Relative paths are looked for against the project folder, then the scene's folder,\n"
    "then by file name in the scene's folder; $NAME and ${NAME} are taken from the\n"
    "environment. A run ends with one summary line on standard error, unless --quiet.\n"
    "\n"
    "Scene files are read headless; nothing in them is run. A scene whose file name is\n"
    "that of another scene of the run replaces that scene's pages (reported). Each page\n"
    "is replaced whole, through a temporary file renamed over it; pages of scenes no\n"
    "longer in the run stay.\n"
    "\n"
    "Exit status: 0 when everything was done; 1 when an option lacks its value, a scene\n"
    "could not be opened, a page or the report could not be written, two scenes or two\n"
    "nodes share a page, --check found a missing file, or the run ran out of memory (each\n"
    "is reported on standard error; the other scenes and pages are still done); 2 for a\n"
    "usage error (an unknown option, no scene, folder or -f at all) or a plug-in that\n"
    "cannot be loaded.\n";

// The report the run is asked for, or one in the temporary folder that only the program
// reads (for its summary, or to copy to standard output); removed when the run is over.
class RunReportFile {
public:
    // Three outcomes: a path the user gave is used as it is and kept; "-" or a wanted summary
    // makes a temporary path; otherwise, as with --quiet and no report, path() stays empty and no
    // report is requested. The file itself is not created here.
    explicit RunReportFile(const host::TelvorinOptions& options, bool summary) {
        if (options.reportPath && *options.reportPath != "-") {
            path_ = *options.reportPath;
        } else if (options.reportPath || summary) {
            std::random_device random;
            // Two random numbers make it unlikely that runs at the same time share a name. The
            // path is held as UTF-8, so it is read back with u8path.
            path_ = (fs::temp_directory_path() / ("telvorin-report-" + std::to_string(random()) + std::to_string(random()) + ".json")).u8string();
            temporary_ = true;
        }
    }
    ~RunReportFile() {
        std::error_code ignored;
        // Only a temporary file is removed. The error code form does not throw when the file was
        // never written or cannot be removed.
        if (temporary_) fs::remove(fs::u8path(path_), ignored);
    }
    // A copy would remove the temporary file while the other object still names it.
    RunReportFile(const RunReportFile&) = delete;
    RunReportFile& operator=(const RunReportFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool temporary_ = false;
};

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "telvorin: 44 scenes documented, 312 pages in docs/, 1 scene could not be opened, 3
// warnings (1.2 s)", from the run's report; nothing when the run wrote none.
void showSummary(const std::string& reportPath, std::size_t warnings, double seconds) {
    std::ifstream file(fs::u8path(reportPath), std::ios::binary);
    // Only the counts and the folder are kept: a report of a million nodes is read through
    // without being held.
    bool kept = true;
    const nlohmann::json report = nlohmann::json::parse(
        file,
        [&kept](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            // At depth 1 a key belongs to the outermost object, so kept is decided once for each
            // top-level member and holds for all nested in it. While it is false, the values are
            // parsed and dropped.
            if (depth == 1 && event == nlohmann::json::parse_event_t::key) kept = parsed == "counts" || parsed == "outputDirectory";
            // Depth 0 is the report itself; it has to stay even when the last key seen was one to
            // drop.
            return depth == 0 || kept;
        },
        false);
    // Parsing without exceptions gives a discarded value for a missing, empty or broken file, and
    // then no summary is shown.
    if (report.is_discarded() || !report.contains("counts")) return;
    const nlohmann::json& counts = report["counts"];
    const std::size_t scenes = counts.value("scenes", std::size_t{0});
    const std::size_t notOpened = counts.value("scenesNotOpened", std::size_t{0});
    const std::string folder = report.value("outputDirectory", std::string());
    // The scenes count includes those that could not be opened: 45 scenes with 1 not opened are
    // shown as 44 documented.
    std::string line = plural(scenes - notOpened, "scene", "scenes") + " documented, " +
                       plural(counts.value("pagesWritten", std::size_t{0}), "page", "pages") + " in " +
                       (folder.empty() ? std::string("the current folder") : folder);
    if (notOpened > 0) line += ", " + plural(notOpened, "scene", "scenes") + " could not be opened";
    const std::size_t pagesFailed = counts.value("pagesFailed", std::size_t{0});
    if (pagesFailed > 0) line += ", " + plural(pagesFailed, "page", "pages") + " could not be written";
    char time[32];
    std::snprintf(time, sizeof time, " (%.1f s)", seconds);
    // Failures are named only when there are some, while the warning count is shown even at 0.
    host::reportAsGiven(host::Severity::Error, "telvorin: " + line + ", " + plural(warnings, "warning", "warnings") + time + "\n");
}

void copyToStandardOutput(const std::string& path) {
    std::ifstream file(fs::u8path(path), std::ios::binary);
    std::cout << file.rdbuf();
    // Flushed at once, so the report is out before the summary goes to standard error.
    std::cout.flush();
}

// The plug-in the run loads: --plugin, else TELVORIN_PLUGIN, else the first place beside the
// program that holds it; empty, with every place looked at reported, when none does.
std::string pluginPath(const host::TelvorinOptions& options) {
    // A path given by the user is returned without a look at the disk; a wrong one shows up when
    // loadPlugin fails.
    if (options.pluginPath) return *options.pluginPath;
    // An empty variable counts as unset.
    if (const char* given = std::getenv("TELVORIN_PLUGIN"); given && *given) return given;
    const std::vector<std::string> places = host::pluginPlacesBesideProgram("telvorin");
    std::string lookedAt;
    for (const std::string& place : places) {
        std::error_code ignored;
        // A place that cannot be examined counts as not there instead of throwing.
        if (fs::exists(fs::u8path(place), ignored)) return place;
        lookedAt += (lookedAt.empty() ? "" : ", ") + place;
    }
    host::report(host::Severity::Error, "", "the telvorin plug-in is not installed beside the program (looked at " + lookedAt +
                                                "); give its path with --plugin PATH or TELVORIN_PLUGIN");
    return "";
}

// One run from operands to exit status. The order matters: the plug-in is loaded before its
// command is called, the project folder and the open observer are set before that call, and the
// read-ahead, observer and progress are ended before the report is summed up and the plug-ins
// unloaded.
int run(const host::TelvorinOptions& options) {
    // Taken first, so the time shown includes searching folders and loading the plug-in.
    const auto started = std::chrono::steady_clock::now();
    const bool terminal = host::standardErrorIsTerminal();
    // --quiet wins over --progress. Without either, progress shows only on a terminal.
    const bool progressShown = !options.quiet && (options.progress == host::TelvorinOptions::Progress::On ||
                                                  (options.progress == host::TelvorinOptions::Progress::Auto && terminal));
    // With --progress and standard error sent to a file this is true, false: shown, but not as on
    // a terminal.
    host::RunProgress progress(progressShown, progressShown && terminal);
    bool operandsFailed = false;
    const std::vector<std::string> scenes = host::sceneFilesOf(options.operands, operandsFailed);
    const std::string plugin = pluginPath(options);
    if (plugin.empty()) return host::kExitUsage;
    const MStatus loaded = host::loadPlugin(plugin);
    if (!loaded) {
        host::report(host::Severity::Error, "", host::describe(loaded));
        return host::kExitUsage;
    }
    if (options.projectFolder) host::setProjectFolder(*options.projectFolder);

    // A missing value makes the command refuse the line, so there would be nothing to sum up.
    const bool summary = !options.quiet && !options.flagWithoutValue;
    RunReportFile report(options, summary);
    std::vector<std::string> words{"telvorin"};
    if (options.outputDirectory) words.insert(words.end(), {"-od", *options.outputDirectory});
    // Also asked for when the user wants no report, because the summary is read from it.
    if (!report.path().empty()) words.insert(words.end(), {"-json", report.path()});
    if (options.check) words.push_back("-check");
    // A run of two scenes with -o out and --json r.json gives: telvorin -od out -json r.json -f
    // a.ma -f b.ma.
    for (const std::string& scene : scenes) words.insert(words.end(), {"-f", scene});
    // Has to be the last word: anything after it would be taken as its value and hide the mistake.
    if (options.flagWithoutValue) words.push_back(*options.flagWithoutValue);

    progress.expect(static_cast<std::size_t>(std::count_if(scenes.begin(), scenes.end(), host::isSceneFileName)));
    // Holds a reference to progress, so it is cleared below before progress goes out of scope.
    host::setOpenObserver([&](const std::string& path) { progress.opening(path); });
    // The scenes after the one being documented are read on other threads meanwhile; with one
    // job each is read when it is opened, and a command line the command refuses opens none.
    const unsigned jobs = options.jobs.value_or(host::ScenesReadAhead::defaultJobs());
    std::optional<host::ScenesReadAhead> readAhead;
    // Built in place only when wanted; otherwise it stays empty and the reset below does nothing.
    if (jobs > 1 && !options.flagWithoutValue) readAhead.emplace(scenes, jobs);
    const int status = host::runCommandLine(words, "telvorin");
    readAhead.reset();
    host::setOpenObserver(nullptr);
    progress.finish();
    // Comes before the return, where report's destructor removes the temporary file.
    if (options.reportPath && *options.reportPath == "-") copyToStandardOutput(report.path());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (summary) showSummary(report.path(), progress.warningsShown(), seconds);
    host::unloadAllPlugins();
    // Raises only a success to 1; a failure the command reported, 1 or 2, is passed on.
    return operandsFailed && status == host::kExitSucceeded ? host::kExitCommandFailed : status;
}

}  // namespace

int main(int argc, char** argv) {
    host::openClosedStandardStreams();
    host::setProgramName("telvorin");
    const host::TelvorinOptions options = host::readTelvorinOptions(host::programArguments(argc, argv));
    // Help is tested first, then the version, then errors, so --help works even beside an unknown
    // option.
    if (options.help) {
        std::fputs(kUsage, stdout);
        return host::kExitSucceeded;
    }
    if (options.version) {
        std::fputs("telvorin " TELVORIN_VERSION "\n", stdout);
        return host::kExitSucceeded;
    }
    if (!options.usageError.empty()) {
        host::report(host::Severity::Error, "", options.usageError);
        return host::kExitUsage;
    }
    // A flag without its value goes on to run even with no operand, so that the command reports
    // it.
    if (options.operands.empty() && !options.flagWithoutValue) {
        // A bare run would write the site's pages into the current folder.
        std::fputs(kUsage, stderr);
        return host::kExitUsage;
    }
    host::registerBuiltinReaders();
    return run(options);
}
