#pragma once
// The telvorin program's command line: options in the forms people and pipelines use, read
// into what was asked for. Every option is one row of one table, from which the reading, the
// suggestions for a mistyped option and the --help text all come. Reading has no effect of
// its own.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace program {

struct Options {
    enum class Progress { Auto, On, Off };

    // The scene paths, folders and patterns given, in order; -f values are taken as they are.
    struct Operand {
        std::string text;
        bool literal = false;  // given with -f: neither a folder nor a pattern is expanded
    };
    std::vector<Operand> operands;
    // The scene lists --files-from names, read once the options are: --null changes how.
    std::vector<std::string> sceneLists;
    bool nulSeparated = false;
    // The shard of the scene list this run documents (from 1) and the number of shards.
    std::size_t shard = 0;
    std::size_t shards = 0;
    bool merge = false;
    // Prints the scene list instead of documenting it.
    bool listScenes = false;
    bool incremental = false;
    bool prune = false;
    std::optional<std::string> outputDirectory;
    std::optional<std::string> reportPath;  // "-" for standard output
    std::optional<std::string> projectFolder;
    // Directory mappings, FROM and TO, as --map gives them, and the files --map-file names, in
    // the order given.
    std::vector<std::pair<std::string, std::string>> mappings;
    std::vector<std::string> mappingFiles;
    std::optional<std::string> pluginPath;
    // How many scenes are read at once; unset for the processors the run may use.
    std::optional<unsigned> jobs;
    bool check = false;
    // The kinds --check=KINDS names, as given (empty for all), and --fail-on's level.
    std::string checkedKinds;
    std::optional<std::string> failOn;
    std::optional<std::string> baselinePath;
    std::optional<std::string> sarifPath;
    std::optional<std::string> junitPath;
    bool quiet = false;
    Progress progress = Progress::Auto;
    bool help = false;
    bool version = false;
    // The command's own flag of an option given as the last argument without its value: the
    // run hands it to the command, whose argument error it is.
    std::optional<std::string> flagWithoutValue;
    // Set for an unknown option or a bad value: the message, suggestion included.
    std::string usageError;
};

// One option: the names it is given by, the name of its value (none for a switch), its
// --help text, and what it does to the options.
struct OptionRow {
    const char* names[3];  // unused places are null
    const char* valueName;  // null: the option takes no value
    // Its --help description, one line of the help per line of the text.
    const char* help;
    // The command flag it stands for when given last without its value (for an option that
    // takes one): the command then reports its own argument error.
    const char* commandFlag;
    // Sets what the option asks for: name is the name it was given by, value its value (empty
    // for a switch). Returns the usage error of a bad value, else empty. Null for "--", which
    // ends the options.
    std::string (*apply)(Options& options, const std::string& name, const std::string& value);
};

// FROM=TO read into mapping; false when text holds no "=" or nothing before it.
bool readMapping(const std::string& text, std::pair<std::string, std::string>& mapping);

// Every option, in --help order.
const std::vector<OptionRow>& optionRows();

// Reads the arguments after the program's name. -h/--help anywhere (except as an option's
// value) asks for help; "--" ends the options.
Options readOptions(const std::vector<std::string>& arguments);

// The option name within two edits of option, the first in --help order among the nearest;
// empty when none is.
std::string nearestOption(const std::string& option);

// The options part of --help: each row's names and value name, then its help text.
std::string optionsHelp();

}  // namespace program
