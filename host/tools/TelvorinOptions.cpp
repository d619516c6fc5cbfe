/*
 * Turns the argument list into a TelvorinOptions without touching files or printing.
 * readTelvorinOptions goes through the arguments once: options with a value are found in
 * kValueOptions and take the next argument, flags set a field, and the rest become operands in the
 * order given. Problems are stored for the caller instead of thrown: a missing value in
 * flagWithoutValue, the first bad job count or unknown option in usageError, with a suggestion
 * from nearestOption for the latter.
 */
#include "TelvorinOptions.h"

#include <algorithm>

namespace host {
namespace {

// Options with a value: their names and the command flag each becomes.
struct ValueOption {
    const char* name;
    const char* commandFlag;
};
// --project, --jobs and --plugin are handled by the host itself; their "-f" is used only when the
// value is missing, to hand the command a flag that lacks one too.
const ValueOption kValueOptions[] = {{"-f", "-f"},          {"-o", "-od"},        {"--output", "-od"}, {"-od", "-od"},
                                     {"--json", "-json"},   {"-json", "-json"},   {"--project", "-f"},
                                     {"-j", "-f"},          {"--jobs", "-f"},     {"--plugin", "-f"}};

constexpr unsigned kMostJobs = 256;

// The value of --jobs: a whole number from 1 to kMostJobs, written in decimal digits only.
bool readJobs(const std::string& value, unsigned& jobs) {
    // At most three digits keep stoul from overflowing or throwing. 007 reads as 7; 0 and 257 pass
    // here but fail the range test.
    if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos) return false;
    jobs = static_cast<unsigned>(std::stoul(value));
    return jobs >= 1 && jobs <= kMostJobs;
}

// The edits (insertions, deletions, substitutions) between two words.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the distance table, overwritten for each letter of a; it starts as the cost of
    // building b's prefixes from nothing. For "-x" against "-q" it goes 0 1 2, then 1 0 1, then 2
    // 1 1: distance 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

const std::vector<std::string>& telvorinOptionNames() {
    static const std::vector<std::string> names{"-f",       "-o",         "--output",   "-od",           "--json",
                                                "-json",    "--check",    "-check",     "--project",     "-j",       "--jobs",     "-q",
                                                "--quiet",  "--progress", "--no-progress", "--plugin",   "--version",  "-h",
                                                "--help"};
    return names;
}

std::string nearestOption(const std::string& option) {
    std::string nearest;
    // One more than the two edits allowed. The strict comparison below keeps the earlier name on a
    // tie, so "-x" suggests "-f".
    std::size_t best = 3;
    for (const std::string& name : telvorinOptionNames()) {
        const std::size_t distance = editDistance(option, name);
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

TelvorinOptions readTelvorinOptions(const std::vector<std::string>& arguments) {
    TelvorinOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            options.operands.push_back({argument, false});
            continue;
        }
        const auto valueOption = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                              [&](const ValueOption& option) { return argument == option.name; });
        if (valueOption != std::end(kValueOptions)) {
            if (i + 1 == arguments.size()) {
                // A final "--jobs" is stored as "-f", a final "--output" as "-od".
                if (!options.flagWithoutValue) options.flagWithoutValue = valueOption->commandFlag;
                continue;
            }
            // Taken whatever it looks like: "-o --check" names a folder called --check, and "--"
            // here ends nothing.
            const std::string& value = arguments[++i];
            const std::string flag = valueOption->commandFlag;
            // Tested by spelling before the flag, since these options share "-f" in the table and
            // their values would otherwise become scenes.
            if (argument == "--project") {
                options.projectFolder = value;
            } else if (argument == "-j" || argument == "--jobs") {
                unsigned jobs = 0;
                if (readJobs(value, jobs)) {
                    options.jobs = jobs;
                } else if (options.usageError.empty()) {
                    options.usageError = "'" + argument + "' takes a whole number from 1 to " + std::to_string(kMostJobs) + ", not '" + value + "'";
                }
            } else if (argument == "--plugin") {
                options.pluginPath = value;
            } else if (flag == "-f") {
                options.operands.push_back({value, true});
            } else if (flag == "-od") {
                options.outputDirectory = value;
            } else {
                options.reportPath = value;
            }
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "-check" || argument == "--check") {
            options.check = true;
        } else if (argument == "-q" || argument == "--quiet") {
            options.quiet = true;
        } else if (argument == "--progress" || argument == "--no-progress") {
            options.progress = argument == "--progress" ? TelvorinOptions::Progress::On : TelvorinOptions::Progress::Off;
        } else if (options.usageError.empty()) {
            const std::string nearest = nearestOption(argument);
            options.usageError = "unknown option '" + argument + "'" + (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
        }
    }
    return options;
}

}  // namespace host
