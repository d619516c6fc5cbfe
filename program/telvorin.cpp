// The documentation command as a program: the host with the telvorin plug-in loaded.

#include "CommandLine.h"
#include "HostMessages.h"
#include "HostPlugins.h"
#include "ListDigest.h"
#include "MappingFiles.h"
#include "MayaFiles.h"
#include "Options.h"
#include "ProgramStart.h"
#include "ReaderRegistry.h"
#include "Records.h"
#include "RunProgress.h"
#include "RunSettings.h"
#include "SceneLists.h"
#include "SceneOperands.h"
#include "SceneReadAhead.h"
#include "TelvorinVersion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Nothing failed, but --check found what fails the run.
constexpr int kExitFindings = 3;

// The usage text comes in two halves because showUsage prints the option descriptions from
// optionsHelp between them.
constexpr const char kUsageHead[] =
    "usage: telvorin [OPTIONS] [SCENE | FOLDER]...\n"
    "       telvorin --merge -o DIR [--json REPORT] [--check] [SCENE | FOLDER]...\n"
    "       telvorin --help | --version\n"
    "\n"
    "Writes a static HTML documentation site for scene files: one page per scene (counts\n"
    "of meshes, NURBS surfaces, materials and lights; texture and referenced files), one\n"
    "page per node that carries a \"notes\" attribute, index.html, files.html and\n"
    "todo.html, which gathers every \\todo note of the run, and library.html,\n"
    "problems.html, references.html and authors.html: the scenes by folder, what is\n"
    "wrong, what references what, and who wrote which notes.\n"
    "\n"
    "Scenes are named as paths, folders or patterns. A folder is searched at every depth\n"
    "for files whose names end in .ma or .mb (in lower case), in byte order of their\n"
    "paths, skipping hidden folders and links to folders. An argument holding *, ? or [\n"
    "that names no file is expanded here, in byte order. Any other path is skipped with a\n"
    "warning.\n"
    "\n";

constexpr const char kUsageFoot[] =
    "\n"
    "Relative paths are looked for against the project folder, then the scene's folder,\n"
    "then by file name in the scene's folder; $NAME and ${NAME} are taken from the\n"
    "environment. A run ends with one summary line on standard error, unless --quiet.\n"
    "\n"
    "Scene files are read headless; nothing in them is run. A scene file given twice is\n"
    "documented once. A scene's page is NAME.html when no other scene of the run has its\n"
    "file name NAME; scenes that share one are each named by the shortest trailing part\n"
    "of their absolute path that no other has, folders joined with \".\" (a/model/x.ma\n"
    "and b/model/x.ma give a.model.x.ma.html and b.model.x.ma.html). Each page is\n"
    "replaced whole, through a temporary file renamed over it; pages of scenes no longer\n"
    "in the run stay.\n"
    "\n"
    "Exit status: 0 when everything was done; 1 when the run failed: no scene file to\n"
    "document among the paths given, an option without its value, a scene that could not\n"
    "be opened, a page or a report that could not be written, two scenes, two nodes, or a\n"
    "scene and a node that share a page, a shard report missing or of another list, or\n"
    "memory run out (each is reported on standard error; the other scenes and pages are\n"
    "still done); 2 for a usage error (an unknown option or a bad value, no scene, folder,\n"
    "list or --merge at all, a list or a baseline that cannot be read, a report path\n"
    "ending in .ma or .mb) or a plug-in that cannot be loaded; 3 when nothing failed but\n"
    "--check found a missing file of a checked kind, at the --fail-on level or above and\n"
    "not in the --baseline.\n";

// Only a count of exactly 1 takes the singular, so zero reads "0 pages".
std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "telvorin: 44 scenes documented, 312 pages in docs/, 1 scene could not be opened, 3
// warnings (1.2 s)", from what the command gave back; nothing when it gave nothing (a run it
// refused, or one that ran out of memory).
void showSummary(const std::string& commandResult, std::size_t warnings, double seconds) {
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // the next line tests.
    const nlohmann::json report = nlohmann::json::parse(commandResult, nullptr, false);
    if (report.is_discarded() || !report.contains("counts")) return;
    const nlohmann::json& counts = report["counts"];
    // The typed default sets the type that value returns and stands in for a count the report
    // leaves out.
    const std::size_t scenes = counts.value("scenes", std::size_t{0});
    const std::size_t notOpened = counts.value("scenesNotOpened", std::size_t{0});
    const std::string folder = report.value("outputDirectory", std::string());
    std::string reused;
    // The member's presence decides, not its number: a report that counts reused scenes shows "(0
    // unchanged)" too.
    if (counts.contains("scenesReused")) reused = " (" + std::to_string(counts.value("scenesReused", std::size_t{0})) + " unchanged)";
    // scenes includes those that could not be opened: 45 with 1 not opened gives "44 scenes
    // documented". Both are unsigned, so notOpened must not be the larger.
    std::string line = plural(scenes - notOpened, "scene", "scenes") + " documented" + reused + ", " +
                       plural(counts.value("pagesWritten", std::size_t{0}), "page", "pages") + " in " +
                       (folder.empty() ? std::string("the current folder") : folder);
    if (notOpened > 0) line += ", " + plural(notOpened, "scene", "scenes") + " could not be opened";
    const std::size_t pagesFailed = counts.value("pagesFailed", std::size_t{0});
    if (pagesFailed > 0) line += ", " + plural(pagesFailed, "page", "pages") + " could not be written";
    const std::size_t filesMissing = counts.value("filesMissing", std::size_t{0});
    if (filesMissing > 0) line += ", " + plural(filesMissing, "file", "files") + " missing";
    // A report that holds the baselined count shows both numbers, even when they are zero.
    if (counts.contains("findingsBaselined")) {
        line += ", " + std::to_string(counts.value("findingsNew", std::size_t{0})) + " new, " +
                std::to_string(counts.value("findingsBaselined", std::size_t{0})) + " baselined";
    }
    char time[32];
    // One decimal is kept, so 1.234 seconds gives " (1.2 s)"; snprintf cuts at the buffer's size
    // instead of writing past it.
    std::snprintf(time, sizeof time, " (%.1f s)", seconds);
    host::reportAsGiven(host::Severity::Error, "telvorin: " + line + ", " + plural(warnings, "warning", "warnings") + time + "\n");
}

// Whether path holds a report a run wrote: JSON with a known schemaVersion and its findings.
bool isReport(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    // Read through, keeping only the version and an empty list of findings: a library's
    // report is not held for this look.
    std::string member;
    // The parser calls this for each key and value, and false drops what was just parsed. In
    // {"schemaVersion": 2, "findings": [{...}]} the keys come at depth 1 and set member, the 2
    // ends at depth 1 and is kept, the object inside findings ends at depth 2 and is dropped, and
    // the array itself ends at depth 1 and stays, now empty.
    const auto keep = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (depth == 1 && event == Event::key) member = parsed.get<std::string>();
        const bool ended = event == Event::value || event == Event::object_end || event == Event::array_end;
        // Every value below a top member dropped as it ends, so that none is held.
        if (depth >= 2 && ended) return false;
        // Keys and opening brackets pass, as does the outermost object at depth 0. A top member
        // such as "counts" is dropped when it ends, since member still holds its name: keys
        // further down do not change it.
        return depth != 1 || !ended || member == "schemaVersion" || member == "findings";
    };
    // A file that cannot be opened reads as empty input, which gives a discarded value and so
    // false below, without an exception.
    const nlohmann::json report = nlohmann::json::parse(in, keep, false);
    if (!report.is_object() || !report.contains("findings") || !report["findings"].is_array()) return false;
    // A missing version becomes null, which equals neither number.
    const nlohmann::json& version = report.value("schemaVersion", nlohmann::json());
    return version == 1 || version == 2;
}

// The plug-in the run loads: --plugin, else TELVORIN_PLUGIN, else the first place beside the
// program that holds it; empty, with every place looked at reported, when none does.
std::string pluginPath(const program::Options& options) {
    // Taken without a look at the disk; a wrong path shows when run loads the plug-in.
    if (options.pluginPath) return *options.pluginPath;
    // A variable that is set but empty counts as not set, and the search beside the program goes
    // on.
    if (const char* given = std::getenv("TELVORIN_PLUGIN"); given && *given) return given;
    const std::vector<std::string> places = host::pluginPlacesBesideProgram("telvorin");
    std::string lookedAt;
    for (const std::string& place : places) {
        std::error_code ignored;
        if (fs::exists(fs::u8path(place), ignored)) return place;
        lookedAt += (lookedAt.empty() ? "" : ", ") + place;
    }
    host::report(host::Severity::Error, "", "the telvorin plug-in is not installed beside the program (looked at " + lookedAt +
                                                "); give its path with --plugin PATH or TELVORIN_PLUGIN");
    return "";
}

// The exit status of a run, from how the command says it ended.
int exitStatusOf(const std::string& commandResult, int commandStatus) {
    const nlohmann::json summary = nlohmann::json::parse(commandResult, nullptr, false);
    // Without a status in the result, the number the command returned is all there is to go by.
    if (summary.is_discarded() || !summary.contains("status")) return commandStatus;
    const std::string status = summary.value("status", std::string());
    if (status == "success") return host::kExitSucceeded;
    // Any status other than these two counts as a failure, including one this program does not
    // know.
    return status == "findings" ? kExitFindings : host::kExitCommandFailed;
}

// The scene list on standard output, each path ended by a line feed or a NUL, in the form
// --files-from reads back.
int printSceneList(const std::vector<std::string>& paths, bool nulSeparated) {
    const char end = nulSeparated ? '\0' : '\n';
    for (const std::string& path : paths) {
        // "a\nb.ma" would be read back as two paths, so the listing stops here; the paths before
        // it have been written to the stream already.
        if (!nulSeparated && path.find('\n') != std::string::npos) {
            host::reportAsGiven(host::Severity::Error, "ERROR " + host::withControlBytesShown(path) + " holds a line feed: list with --null\n");
            return host::kExitCommandFailed;
        }
        std::fwrite(path.data(), 1, path.size(), stdout);
        std::fputc(end, stdout);
    }
    // Output is buffered, so a full disk may show only at the flush, while ferror remembers a
    // write that failed earlier in the loop.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return host::kExitSucceeded;
    host::report(host::Severity::Error, "", std::string("cannot write the scene list: ") + std::strerror(errno));
    return host::kExitCommandFailed;
}

// Carries out one run in a fixed order: find the scenes, load the plug-in, set the project folder
// and mappings, build the command's words, then run the command with progress and reading ahead
// around it. The scene list is settled before the plug-in is looked for, so listing scenes needs
// no plug-in, and a run that finds none ends before the command can write a page.
int run(const program::Options& options, const std::vector<std::pair<std::string, std::string>>& mappings) {
    const auto started = std::chrono::steady_clock::now();
    const program::RunSettings settings = program::settingsOf(options, host::standardErrorIsTerminal());
    // Made before the operands are looked at, so that warnings about skipped paths are counted in
    // the summary too.
    program::RunProgress progress(settings.progressShown, settings.progressInPlace);
    bool operandsFailed = false;
    std::vector<std::string> named = program::sceneFilesOf(options.operands, operandsFailed);
    // The scenes the command documents, as it reckons them; a shard reads its block of them.
    telvorin::RunScenes scenes = telvorin::runScenesOf(named);
    // Applies only when paths or lists were given, including a list that turned out empty. A merge
    // without paths, or a flag without its value, goes on with no scenes.
    if ((!options.operands.empty() || !options.sceneLists.empty()) && scenes.paths.empty()) {
        // A mistyped pattern or an unmounted share must not rewrite a published site empty.
        host::reportAsGiven(host::Severity::Error, "ERROR no scene files to document\n");
        return host::kExitCommandFailed;
    }
    if (options.listScenes) return printSceneList(scenes.paths, options.nulSeparated);
    // The block is half open, from begin up to but not including end, and covers every scene
    // unless the run is a shard.
    telvorin::ShardBlock block{0, scenes.paths.size()};
    if (options.shards > 0) block = telvorin::shardBlock(scenes.paths.size(), options.shard, options.shards);
    // Taken over all the scenes, not just this shard's block, so shards of one list carry the same
    // "COUNT:DIGEST". It has to come before the paths are moved out below, which would leave empty
    // strings to digest.
    const std::string list = options.shards > 0 || (options.merge && (!options.operands.empty() || !options.sceneLists.empty()))
                                 ? std::to_string(scenes.paths.size()) + ":" + program::listDigest(scenes.paths)
                                 : "";
    // Each path is held as few times as it can be: a library of a million scenes is a list
    // of a million paths in every step that takes it.
    std::vector<std::string> readFirst(std::make_move_iterator(scenes.paths.begin() + static_cast<std::ptrdiff_t>(block.begin)),
                                       std::make_move_iterator(scenes.paths.begin() + static_cast<std::ptrdiff_t>(block.end)));
    // Frees the paths outside the block and the emptied strings. From here on, readFirst holds the
    // block and named the operands' full list.
    scenes = {};
    const std::string plugin = pluginPath(options);
    // pluginPath has already reported the places it looked at, so nothing more is said here.
    if (plugin.empty()) return host::kExitUsage;
    const MStatus loaded = host::loadPlugin(plugin);
    if (!loaded) {
        host::report(host::Severity::Error, "", host::describe(loaded));
        return host::kExitUsage;
    }
    if (options.projectFolder) host::setProjectFolder(*options.projectFolder);
    for (const auto& [from, to] : mappings) host::addDirectoryMapping({from, to});

    // A merge passes no scenes to the command; what remains of them is the count and digest in
    // list.
    if (options.merge) named.clear();
    // A shard too is given every scene, along with its "-shard" word; only the reading ahead is
    // limited to the block.
    std::vector<std::string> words = program::commandWords(options, options.reportPath.value_or(""), list, std::move(named));
    if (options.incremental) {
        // What shapes the records besides the scenes: a state made under other settings is not used.
        const nlohmann::json settingsText{{"project", options.projectFolder.value_or("")}, {"mappings", mappings}};
        // A flag without its value has to stay the last word, so the settings go in just before it
        // when there is one. The JSON object keeps its keys sorted, so equal settings give equal
        // text: mappings as pairs in their order, such as [["P:/","/mnt/p/"]], then the project.
        words.insert(words.end() - (options.flagWithoutValue ? 1 : 0), {"-settings", settingsText.dump()});
    }
    // The size is read while readFirst is still full; the reading ahead takes its strings just
    // below.
    progress.expect(options.merge ? 0 : readFirst.size());
    // The observer refers to progress, a local of this function, so it is taken off again before
    // the function ends.
    host::setOpenObserver([&](const std::string& path) { progress.opening(path); });
    // The scenes after the one being documented are read on other threads meanwhile.
    std::optional<host::ScenesReadAhead> readAhead;
    if (settings.readAhead && !options.merge) readAhead.emplace(std::move(readFirst), settings.jobs);
    // Also frees the list when nothing is read ahead, so it is not held through the whole run.
    readFirst = {};
    const int status = host::runCommandLine(std::move(words), "telvorin");
    // Ended here and not at the end of the scope, where it would outlast the plug-ins unloaded
    // below.
    readAhead.reset();
    host::setOpenObserver(nullptr);
    // Comes before the summary, so that the summary does not land on a progress line or have one
    // redrawn after it.
    progress.finish();
    // Covers the time from the search for scenes to the end of the command; reading the lists and
    // mapping files in main came earlier and is not counted.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (settings.summary) showSummary(host::lastCommandResult(), progress.warningsShown(), seconds);
    host::unloadAllPlugins();
    const int exitStatus = exitStatusOf(host::lastCommandResult(), status);
    // A path that did not exist makes the run a failure even though the other scenes were
    // documented: success and kExitFindings both turn into kExitCommandFailed.
    return operandsFailed && exitStatus != host::kExitCommandFailed ? host::kExitCommandFailed : exitStatus;
}

// Goes to standard output when help was asked for, and to standard error when the command line
// named nothing to do.
void showUsage(std::FILE* stream) {
    std::fputs(kUsageHead, stream);
    std::fputs(program::optionsHelp().c_str(), stream);
    std::fputs(kUsageFoot, stream);
}

}  // namespace

// Settles everything that can be refused cheaply before run starts: first the combinations of
// options, then the paths they name, then the contents of lists and mapping files. Each refusal
// returns kExitUsage at once, so only the first problem is reported.
int main(int argc, char** argv) {
    host::openClosedStandardStreams();
    host::keepFreedMemoryForReuse();
    host::setProgramName("telvorin");
    const program::Options options = program::readOptions(host::programArguments(argc, argv));
    // Help and version are answered before usageError is looked at, so they win when the options
    // hold both.
    if (options.help) {
        showUsage(stdout);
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
    // A flag without its value is let through, because the command is the one to refuse it; the
    // run then ends with the command's failure, not as a usage error.
    if (options.operands.empty() && options.sceneLists.empty() && !options.merge && !options.flagWithoutValue) {
        // A bare run would write the site's pages into the current folder.
        showUsage(stderr);
        return host::kExitUsage;
    }
    if ((options.incremental || options.prune) && (options.shards > 0 || options.merge)) {
        host::report(host::Severity::Error, "", "--incremental and --prune are for a run on one machine, not --shard or --merge");
        return host::kExitUsage;
    }
    if (options.prune && !options.incremental) {
        host::report(host::Severity::Error, "", "--prune removes the pages of the last --incremental run: give --incremental too");
        return host::kExitUsage;
    }
    // An option for the report path is refused on a shard as well; when both it and --merge are
    // given, the message speaks of --merge.
    if (options.shards > 0 && (options.merge || options.reportPath)) {
        host::report(host::Severity::Error, "",
                     std::string(options.merge ? "--shard and --merge are separate runs" : "--json is written by --merge") +
                         ": a shard writes its report into the output folder's .telvorin/");
        return host::kExitUsage;
    }
    // What the options name on disk is checked before anything is read or written.
    std::error_code error;
    // The error code keeps this from throwing; a path that cannot be examined is refused as no
    // folder.
    if (options.projectFolder && !fs::is_directory(fs::u8path(*options.projectFolder), error)) {
        host::report(host::Severity::Error, "", "--project '" + *options.projectFolder + "' is no folder");
        return host::kExitUsage;
    }
    // Each row pairs an option with its path and the example its message suggests; a path that was
    // not given is passed over.
    for (const auto& [option, path, example] : {std::tuple{"--json", options.reportPath, "report.json"}, std::tuple{"--sarif", options.sarifPath, "report.sarif"},
                                                 std::tuple{"--junit", options.junitPath, "report.xml"}}) {
        if (path && host::namesASceneFile(*path)) {
            // "--json shots/*.ma" would take the first scene for the report's path and replace it.
            host::report(host::Severity::Error, "",
                         std::string(option) + " '" + *path + "' names a scene file; give the report a path of its own, such as " + example);
            return host::kExitUsage;
        }
    }
    if (options.shards > 0 && (options.sarifPath || options.junitPath)) {
        host::report(host::Severity::Error, "", "--sarif and --junit are written by --merge: a shard writes its report into the output folder's .telvorin/");
        return host::kExitUsage;
    }
    // Checked before the run, so that a mistyped baseline does not surface only after a long
    // library has been read.
    if (options.baselinePath && !isReport(*options.baselinePath)) {
        host::report(host::Severity::Error, "", "--baseline '" + *options.baselinePath + "' is no report of an earlier --json run");
        return host::kExitUsage;
    }
    // options is const, so the paths of the lists go into a copy. They follow the operands of the
    // command line, list after list in the order given.
    program::Options withLists = options;
    for (const std::string& list : options.sceneLists) {
        // readSceneList reports its own failure, so only the status is left to return.
        if (!program::readSceneList(list, options.nulSeparated, withLists.operands)) return host::kExitUsage;
    }
    // Starts from the mappings of the command line; every mapping file is then handed this same
    // list.
    std::vector<std::pair<std::string, std::string>> mappings = options.mappings;
    for (const std::string& file : options.mappingFiles) {
        if (!program::readMappingFile(file, mappings)) return host::kExitUsage;
    }
    host::registerBuiltinReaders();
    // Has to be given withLists: the operands in options lack the paths that came from the lists.
    return run(withLists, mappings);
}
