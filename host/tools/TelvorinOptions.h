#pragma once
// The telvorin program's command line: options in the forms people and pipelines use, read
// into what the run is to do. Reading has no effect of its own.

#include <optional>
#include <string>
#include <vector>

namespace host {

struct TelvorinOptions {
    enum class Progress { Auto, On, Off };

    // The scene paths, folders and patterns given, in order; -f values are taken as they are.
    struct Operand {
        std::string text;
        bool literal = false;  // given with -f: neither a folder nor a pattern is expanded
    };
    std::vector<Operand> operands;
    std::optional<std::string> outputDirectory;
    std::optional<std::string> reportPath;  // "-" for standard output
    std::optional<std::string> projectFolder;
    std::optional<std::string> pluginPath;
    // How many scenes are read at once; unset for the processors the run may use.
    std::optional<unsigned> jobs;
    bool check = false;
    bool quiet = false;
    Progress progress = Progress::Auto;
    bool help = false;
    bool version = false;
    // The command's own flag of an option given as the last argument without its value: the
    // run hands it to the command, whose argument error it is.
    std::optional<std::string> flagWithoutValue;
    // Set for an unknown option: the message, suggestion included.
    std::string usageError;
};

// Reads the arguments after the program's name. -h/--help anywhere (except as an option's
// value) asks for help; "--" ends the options.
TelvorinOptions readTelvorinOptions(const std::vector<std::string>& arguments);

// Every option, in --help order, for suggestions.
const std::vector<std::string>& telvorinOptionNames();
// The option within two edits of option, the first in --help order among the nearest; empty
// when none is.
std::string nearestOption(const std::string& option);

}  // namespace host
