// The documentation command as a program: the host with the telvorin plug-in loaded.

#include "CommandLine.h"
#include "HostMessages.h"
#include "HostPlugins.h"
#include "ProgramStart.h"
#include "ReaderRegistry.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char kUsage[] =
    "usage: telvorin [-od DIR] [-json REPORT] [-check] [-f SCENE]...\n"
    "       telvorin --help\n"
    "\n"
    "Writes a static HTML documentation site for scene files: one page per scene (counts\n"
    "of meshes, NURBS surfaces, materials and lights; texture and referenced files), one\n"
    "page per node that carries a \"notes\" attribute, and index.html, files.html and\n"
    "todo.html, which gathers every \\todo note of the run.\n"
    "\n"
    "  -f SCENE       document SCENE (repeatable); only names ending in .ma or .mb, in\n"
    "                 lower case, are read, others are skipped without a message\n"
    "  -od DIR        write the pages into DIR, made when missing (default: the current\n"
    "                 directory); the last -od wins\n"
    "  -json REPORT   after the pages, write the run as JSON to REPORT (relative to the\n"
    "                 current directory): each scene with its counts, textures,\n"
    "                 references and documented nodes, each file looked up on disk, then\n"
    "                 the findings, the counts and the status; replaced whole, like a page\n"
    "  -check         look up every texture and referenced file as the host resolves it\n"
    "                 (<UDIM>, <UVTILE>, <f> and #### matched against the folder's files)\n"
    "                 and every file a \\requires note names; show each one missing as\n"
    "                 \"SCENE: warning: ...\" and fail the run\n"
    "\n"
    "Every other argument is skipped. With no arguments the three site pages are written\n"
    "into the current directory.\n"
    "\n"
    "Scene files are read headless; nothing in them is run. A scene whose file name is\n"
    "that of another scene of the run replaces that scene's pages (reported). Each page\n"
    "is replaced whole, through a temporary file renamed over it; pages of scenes no\n"
    "longer in the run stay.\n"
    "\n"
    "Relative texture and reference paths are looked for against the project folder (the\n"
    "nearest folder at or above the scene's that holds a workspace.mel), then the\n"
    "scene's folder, then by file name in the scene's folder; $NAME and ${NAME} are\n"
    "taken from the environment.\n"
    "\n"
    "Exit status: 0 when every scene was opened and every page written, 1 when a flag\n"
    "lacks its value, a scene could not be opened, a page or the report could not be\n"
    "written, two scenes or two nodes share a page, -check found a missing file, or the\n"
    "run ran out of memory (each is reported on standard error; the other scenes and\n"
    "pages are still done), 2 when the plug-in cannot be loaded.\n";

}  // namespace

int main(int argc, char** argv) {
    host::openClosedStandardStreams();
    host::setProgramName("telvorin");
    const std::vector<std::string> arguments = host::programArguments(argc, argv);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return host::kExitSucceeded;
    }
    host::registerBuiltinReaders();
    const MStatus loaded = host::loadPlugin(host::pluginBesideProgram("telvorin"));
    if (!loaded) {
        host::report(host::Severity::Error, "", host::describe(loaded));
        return host::kExitUsage;
    }
    std::vector<std::string> words{"telvorin"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const int status = host::runCommandLine(words, "telvorin");
    host::unloadAllPlugins();
    return status;
}
