// The documentation command as a program: the host with the telvorin plug-in loaded.

#include "CommandLine.h"
#include "HostMessages.h"
#include "HostPlugins.h"
#include "MappingFiles.h"
#include "MayaFiles.h"
#include "Options.h"
#include "ProgramStart.h"
#include "ReaderRegistry.h"
#include "Records.h"
#include "RunProgress.h"
#include "RunSettings.h"
#include "SceneOperands.h"
#include "SceneReadAhead.h"
#include "TelvorinVersion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char kUsageHead[] =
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
    "\n";

constexpr const char kUsageFoot[] =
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
    "could not be opened, a page or the report could not be written, two scenes, two nodes,\n"
    "or a scene and a node share a page, --check found a missing file, or the run ran out\n"
    "of memory (each is reported on standard error; the other scenes and pages are still\n"
    "done); 2 for a usage error (an unknown option, no scene, folder or -f at all; a report\n"
    "path ending in .ma or .mb) or a plug-in that cannot be loaded.\n";

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "telvorin: 44 scenes documented, 312 pages in docs/, 1 scene could not be opened, 3
// warnings (1.2 s)", from what the command gave back; nothing when it gave nothing (a run it
// refused, or one that ran out of memory).
void showSummary(const std::string& commandResult, std::size_t warnings, double seconds) {
    const nlohmann::json report = nlohmann::json::parse(commandResult, nullptr, false);
    if (report.is_discarded() || !report.contains("counts")) return;
    const nlohmann::json& counts = report["counts"];
    const std::size_t scenes = counts.value("scenes", std::size_t{0});
    const std::size_t notOpened = counts.value("scenesNotOpened", std::size_t{0});
    const std::string folder = report.value("outputDirectory", std::string());
    std::string line = plural(scenes - notOpened, "scene", "scenes") + " documented, " +
                       plural(counts.value("pagesWritten", std::size_t{0}), "page", "pages") + " in " +
                       (folder.empty() ? std::string("the current folder") : folder);
    if (notOpened > 0) line += ", " + plural(notOpened, "scene", "scenes") + " could not be opened";
    const std::size_t pagesFailed = counts.value("pagesFailed", std::size_t{0});
    if (pagesFailed > 0) line += ", " + plural(pagesFailed, "page", "pages") + " could not be written";
    char time[32];
    std::snprintf(time, sizeof time, " (%.1f s)", seconds);
    host::reportAsGiven(host::Severity::Error, "telvorin: " + line + ", " + plural(warnings, "warning", "warnings") + time + "\n");
}

// The plug-in the run loads: --plugin, else TELVORIN_PLUGIN, else the first place beside the
// program that holds it; empty, with every place looked at reported, when none does.
std::string pluginPath(const program::Options& options) {
    if (options.pluginPath) return *options.pluginPath;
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

int run(const program::Options& options, const std::vector<std::pair<std::string, std::string>>& mappings) {
    const auto started = std::chrono::steady_clock::now();
    const program::RunSettings settings = program::settingsOf(options, host::standardErrorIsTerminal());
    program::RunProgress progress(settings.progressShown, settings.progressInPlace);
    bool operandsFailed = false;
    const std::vector<std::string> scenes = program::sceneFilesOf(options.operands, operandsFailed);
    const std::string plugin = pluginPath(options);
    if (plugin.empty()) return host::kExitUsage;
    const MStatus loaded = host::loadPlugin(plugin);
    if (!loaded) {
        host::report(host::Severity::Error, "", host::describe(loaded));
        return host::kExitUsage;
    }
    if (options.projectFolder) host::setProjectFolder(*options.projectFolder);
    for (const auto& [from, to] : mappings) host::addDirectoryMapping({from, to});

    const std::vector<std::string> words = program::commandWords(options, options.reportPath.value_or(""), scenes);
    progress.expect(static_cast<std::size_t>(std::count_if(scenes.begin(), scenes.end(), telvorin::isSceneFileName)));
    host::setOpenObserver([&](const std::string& path) { progress.opening(path); });
    // The scenes after the one being documented are read on other threads meanwhile.
    std::optional<host::ScenesReadAhead> readAhead;
    if (settings.readAhead) readAhead.emplace(scenes, settings.jobs);
    const int status = host::runCommandLine(words, "telvorin");
    readAhead.reset();
    host::setOpenObserver(nullptr);
    progress.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (settings.summary) showSummary(host::lastCommandResult(), progress.warningsShown(), seconds);
    host::unloadAllPlugins();
    return operandsFailed && status == host::kExitSucceeded ? host::kExitCommandFailed : status;
}

void showUsage(std::FILE* stream) {
    std::fputs(kUsageHead, stream);
    std::fputs(program::optionsHelp().c_str(), stream);
    std::fputs(kUsageFoot, stream);
}

}  // namespace

int main(int argc, char** argv) {
    host::openClosedStandardStreams();
    host::keepFreedMemoryForReuse();
    host::setProgramName("telvorin");
    const program::Options options = program::readOptions(host::programArguments(argc, argv));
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
    if (options.operands.empty() && !options.flagWithoutValue) {
        // A bare run would write the site's pages into the current folder.
        showUsage(stderr);
        return host::kExitUsage;
    }
    // What the options name on disk is checked before anything is read or written.
    std::error_code error;
    if (options.projectFolder && !fs::is_directory(fs::u8path(*options.projectFolder), error)) {
        host::report(host::Severity::Error, "", "--project '" + *options.projectFolder + "' is no folder");
        return host::kExitUsage;
    }
    if (options.reportPath && host::namesASceneFile(*options.reportPath)) {
        // "--json shots/*.ma" would take the first scene for the report's path and replace it.
        host::report(host::Severity::Error, "",
                     "--json '" + *options.reportPath + "' names a scene file; give the report a path of its own, such as report.json");
        return host::kExitUsage;
    }
    std::vector<std::pair<std::string, std::string>> mappings = options.mappings;
    for (const std::string& file : options.mappingFiles) {
        if (!program::readMappingFile(file, mappings)) return host::kExitUsage;
    }
    host::registerBuiltinReaders();
    return run(options, mappings);
}
