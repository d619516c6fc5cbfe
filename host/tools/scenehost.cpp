// The stand-in host as a program: loads plug-ins and runs their commands headless.

#include "CommandLine.h"
#include "HostMessages.h"
#include "HostPlugins.h"
#include "ProgramStart.h"
#include "MayaFiles.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Keep in step with run and runScriptLine, which implement what it describes; the exit statuses
// are those of ExitStatus.
constexpr const char kUsage[] =
    "usage: scenehost [--load PLUGIN]... COMMAND [ARG]...\n"
    "       scenehost [--load PLUGIN]... --script FILE\n"
    "       scenehost --help\n"
    "\n"
    "Runs plug-in commands in a headless host that opens .ma and .mb scene files.\n"
    "\n"
    "  --load PLUGIN   load the plug-in module at PLUGIN first (repeatable)\n"
    "  COMMAND ARG...  run one command; each ARG is passed as one argument\n"
    "  --script FILE   run the command lines of FILE (\"-\" reads standard input) in one\n"
    "                  session, so that state a plug-in keeps between runs carries over.\n"
    "                  Words are split on blanks; \"double quotes\" group words and know the\n"
    "                  escapes \\n \\t \\r \\\" \\\\; a word starting with // comments out the rest\n"
    "                  of the line. Built-ins: loadPlugin PATH, unloadPlugin NAME (NAME is\n"
    "                  the module's file name without its extension), dirmap FROM TO\n"
    "                  (paths that start with the folder FROM are looked for under TO\n"
    "                  instead). The script stops at the first line that cannot be run.\n"
    "\n"
    "Messages of the host and of commands go to standard error.\n"
    "\n"
    "Exit status: 0 when every command succeeded, 1 when any command failed, 2 for usage\n"
    "errors, unknown commands and plug-ins that cannot be loaded.\n";

// Reports the mistake and returns the status for it, so that callers can return the call itself.
int usageError(const std::string& text) {
    host::report(host::Severity::Error, "", text + " (see scenehost --help)");
    return host::kExitUsage;
}

int run(const std::vector<std::string>& arguments) {
    std::size_t i = 0;
    // Help is recognised only as the sole argument; elsewhere -h is a plug-in path, a command name
    // or an argument.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return host::kExitSucceeded;
    }
    // Takes --load and its path in pairs up to the first other word: with two plug-ins before the
    // command, i goes 0, 2, 4. A later --load belongs to the command.
    for (; i < arguments.size() && arguments[i] == "--load"; i += 2) {
        if (i + 1 == arguments.size()) return usageError("--load needs a plug-in path");
        const MStatus status = host::loadPlugin(arguments[i + 1]);
        if (!status) {
            host::report(host::Severity::Error, "", host::describe(status));
            return host::kExitUsage;
        }
    }
    // Also guards arguments[i] below and runCommandLine, which needs at least a name.
    if (i == arguments.size()) return usageError("no command given");
    if (arguments[i] == "--script") {
        // Counted from --script: after one --load pair i is 2, so there must be four arguments in
        // all.
        if (i + 2 != arguments.size()) return usageError("--script needs exactly one file");
        return host::runScript(arguments[i + 1]);
    }
    const std::vector<std::string> words(arguments.begin() + static_cast<long>(i), arguments.end());
    return host::runCommandLine(words, "scenehost");
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before anything that opens a file, which could otherwise land on descriptor 0, 1 or 2.
    host::openClosedStandardStreams();
    host::keepFreedMemoryForReuse();
    host::setProgramName("scenehost");
    host::registerBuiltinReaders();
    // Kept in a variable so that plug-ins are unloaded once run returns, also when a later --load
    // failed.
    const int status = run(host::programArguments(argc, argv));
    host::unloadAllPlugins();
    return status;
}
