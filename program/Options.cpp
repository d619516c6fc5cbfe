/*
 * Turns the argument list into an Options value by way of one static table, whose rows pair an
 * option's names with the function that stores its value. readOptions walks the arguments once,
 * finds a row by exact name and calls its function, which returns an empty string or the text of a
 * usage error; the first such text is kept. nearestOption and optionsHelp walk the same table, so
 * a new row is read, suggested and described without further code. readMapping stands outside the
 * unnamed namespace because the reader of mapping files calls it too.
 */
#include "Options.h"

#include "RunLog.h"

#include <algorithm>

namespace program {
namespace {

// readJobs takes at most three digits, so a limit above 999 needs that check widened as well.
constexpr unsigned kMostJobs = 256;

// The value of --jobs: a whole number from 1 to kMostJobs, written in decimal digits only.
bool readJobs(const std::string& value, unsigned& jobs) {
    // Checked before std::stoul, which would accept a sign or leading spaces and throw on text
    // without a number or on overflow. "007" passes as 7; "300" passes here and fails the range
    // test below.
    if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos) return false;
    jobs = static_cast<unsigned>(std::stoul(value));
    return jobs >= 1 && jobs <= kMostJobs;
}

// Reads into a local first, so a refused value leaves options.jobs as it was.
std::string setJobs(Options& options, const std::string& name, const std::string& value) {
    unsigned jobs = 0;
    if (!readJobs(value, jobs)) return "'" + name + "' takes a whole number from 1 to " + std::to_string(kMostJobs) + ", not '" + value + "'";
    options.jobs = jobs;
    return "";
}

// The limit has six digits, which is also the longest text the number lambda below accepts; change
// the two together.
constexpr std::size_t kMostShards = 100000;

// The value of --shard: K/N in decimal digits, 1 <= K <= N <= kMostShards.
std::string setShard(Options& options, const std::string& name, const std::string& value) {
    // Splits at the first slash. "2/5" gives 2 and 5, while "1/2/3" leaves "2/3" as the second
    // part, whose slash fails the digit test.
    const std::size_t slash = value.find('/');
    const auto number = [](const std::string& digits, std::size_t& result) {
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        result = static_cast<std::size_t>(std::stoul(digits));
        return result >= 1 && result <= kMostShards;
    };
    std::size_t shard = 0;
    std::size_t shards = 0;
    // The order of the tests matters: substr needs a slash found, and shard > shards means
    // something only once both numbers are read. "3/2" gets as far as that last test and fails it.
    // Both fields are set together afterwards, so they are either both 0 or satisfy 1 <= shard <=
    // shards.
    if (slash == std::string::npos || !number(value.substr(0, slash), shard) || !number(value.substr(slash + 1), shards) || shard > shards) {
        return "'" + name + "' takes K/N, shard K of N (1 <= K <= N <= " + std::to_string(kMostShards) + "), not '" + value + "'";
    }
    options.shard = shard;
    options.shards = shards;
    return "";
}

// --check, or --check=KINDS: the kinds named, each one of the finding kinds on files.
std::string setCheck(Options& options, const std::string& name, const std::string& value) {
    // A plain --check arrives here with an empty value and means every kind, as "all" does; both
    // are stored as an empty string. A later --check replaces the kinds of an earlier one.
    options.check = true;
    options.checkedKinds = value == "all" ? "" : value;
    std::vector<telvorin::FindingKind> kinds;
    // The parsed kinds are dropped: the call only tests the text, which is what Options keeps.
    if (value.empty() || telvorin::readCheckedKinds(value, kinds)) return "";
    std::string known;
    for (const telvorin::FindingKind kind : telvorin::kEveryFindingKind) {
        if (telvorin::isFileFinding(kind)) known += std::string(known.empty() ? "" : ", ") + telvorin::findingKindName(kind);
    }
    return "'" + name + "' takes kinds of finding (" + known + ", or all), not '" + value + "'";
}

// The level is parsed only to test the value; options.failOn keeps the text itself.
std::string setFailOn(Options& options, const std::string& name, const std::string& value) {
    std::optional<telvorin::Severity> level;
    if (!telvorin::readFailureLevel(value, level)) return "'" + name + "' takes error, warning, note or never, not '" + value + "'";
    options.failOn = value;
    return "";
}

// Appends, so repeated --map options add up in the order given, unlike the options that keep just
// their last value.
std::string addMapping(Options& options, const std::string& name, const std::string& value) {
    std::pair<std::string, std::string> mapping;
    if (!readMapping(value, mapping)) return "'" + name + "' takes FROM=TO, not '" + value + "'";
    options.mappings.push_back(std::move(mapping));
    return "";
}

// The edits (insertions, deletions, substitutions) between two words.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the edit-distance table, reused for each character of a: after pass i, row[j] is
    // the distance from the first i characters of a to the first j of b. For "-o" and "-od" the
    // row goes from 0 1 2 3 to 1 0 1 2 to 2 1 0 1, so the result is 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The previous row's value one column to the left, which the loop overwrites before the
        // next column needs it; above saves it each time.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three choices are to delete a character of a, to insert one of b, or to go on
            // from the diagonal, which costs nothing when the characters match and 1 for a
            // substitution.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

// Splits at the first "=", so TO may hold more of them or be empty: "/a=/b=c" gives "/a" and
// "/b=c", and "/a=" gives "/a" and "". On false, mapping is left untouched.
bool readMapping(const std::string& text, std::pair<std::string, std::string>& mapping) {
    const std::size_t equals = text.find('=');
    if (equals == 0 || equals == std::string::npos) return false;
    mapping = {text.substr(0, equals), text.substr(equals + 1)};
    return true;
}

// Built on the first call and kept for the whole run, so pointers to its rows stay valid. Row
// order is both the --help order and the tie-break of nearestOption. A row's function is a plain
// function pointer, so its lambda can capture nothing. A row with a value name must also have a
// command flag, because readOptions copies that flag into a string when the value is left out.
const std::vector<OptionRow>& optionRows() {
    using O = Options;
    using S = const std::string&;
    static const std::vector<OptionRow> rows{
        {{"-f"}, "SCENE", "document SCENE as it is named, without expanding it (repeatable)", "-f",
         [](O& o, S, S value) { o.operands.push_back({value, true}); return std::string(); }},
        {{"--files-from"}, "FILE",
         "document the scene paths FILE lists, one a line (blank lines skipped),\n"
         "taken as -f takes them; \"-\" reads standard input (repeatable)",
         "-f", [](O& o, S, S value) { o.sceneLists.push_back(value); return std::string(); }},
        {{"--null"}, nullptr, "the lists of --files-from are NUL-separated, as find -print0 writes", nullptr,
         [](O& o, S, S) { o.nulSeparated = true; return std::string(); }},
        {{"-o", "--output", "-od"}, "DIR",
         "write the pages into DIR, made when missing (default: the current\n"
         "directory)",
         "-od", [](O& o, S, S value) { o.outputDirectory = value; return std::string(); }},
        {{"--json", "-json"}, "REPORT",
         "after the pages, write the run as JSON to REPORT (\"-\" for standard\n"
         "output): each scene with its counts, textures, references and\n"
         "documented nodes, each file looked up on disk, then the findings,\n"
         "the counts and the status; replaced whole, like a page",
         "-json", [](O& o, S, S value) { o.reportPath = value; return std::string(); }},
        {{"--check", "-check"}, nullptr,
         "look up every texture, every other file a node loads (caches,\n"
         "stand-ins, image planes, ...) and every referenced file as the host\n"
         "resolves it (<UDIM>, <UVTILE>, <f> and #### matched against the\n"
         "folder's files) and every file a \\requires note names; show each\n"
         "one missing as \"SCENE: warning: ...\" and fail the run (status 3);\n"
         "--check=KINDS shows and fails on only those kinds (comma-separated:\n"
         "missing-texture, missing-file, missing-reference, found-elsewhere,\n"
         "unmet-requires; default all)",
         nullptr, setCheck},
        {{"--fail-on"}, "LEVEL",
         "with --check, status 3 only for a finding at LEVEL or above: error,\n"
         "warning (the default), note, or never",
         "-failOn", setFailOn},
        {{"--baseline"}, "REPORT",
         "an earlier --json report: its findings (same kind, scene, node and\n"
         "file) are marked baselined and fail the run no more",
         "-baseline", [](O& o, S, S value) { o.baselinePath = value; return std::string(); }},
        {{"--sarif"}, "PATH",
         "after the pages, write the findings --check shows as SARIF 2.1.0 to\n"
         "PATH, for code scanning; replaced whole, like a page",
         "-sarif", [](O& o, S, S value) { o.sarifPath = value; return std::string(); }},
        {{"--junit"}, "PATH",
         "after the pages, write the run as JUnit XML to PATH, a test case a\n"
         "scene with a failure a finding that fails it; replaced whole",
         "-junit", [](O& o, S, S value) { o.junitPath = value; return std::string(); }},
        {{"--incremental"}, nullptr,
         "open only the scenes whose files (the scene, its loaded references)\n"
         "changed since the last --incremental run into DIR, or whose pages are\n"
         "missing; take the others' records from DIR/.telvorin/state.json",
         nullptr, [](O& o, S, S) { o.incremental = true; return std::string(); }},
        {{"--prune"}, nullptr, "with --incremental: remove the pages earlier states list that this\nrun does not have, and nothing else", nullptr,
         [](O& o, S, S) { o.prune = true; return std::string(); }},
        {{"--shard"}, "K/N",
         "document only the K-th of N contiguous blocks of the scene list (page\n"
         "names still come from the whole list) and write its report to\n"
         "DIR/.telvorin/shard-K-of-N.json instead of the site's list pages",
         "-f", setShard},
        {{"--merge"}, nullptr,
         "write the site's list and overview pages and the --json report from\n"
         "the shard reports in DIR/.telvorin (of the scene list given, if any):\n"
         "as one run over the whole list writes them; nothing when one is missing",
         nullptr, [](O& o, S, S) { o.merge = true; return std::string(); }},
        {{"--list-scenes"}, nullptr,
         "print the scene files the run would document, one a line (each ended\n"
         "by a NUL with --null), and write nothing: the list a sharded run's\n"
         "shards and merge share",
         nullptr, [](O& o, S, S) { o.listScenes = true; return std::string(); }},
        {{"--project"}, "DIR",
         "resolve relative texture and reference paths against DIR first\n"
         "(default: the nearest folder at or above each scene's that holds a\n"
         "workspace.mel)",
         "-f", [](O& o, S, S value) { o.projectFolder = value; return std::string(); }},
        {{"--map"}, "FROM=TO",
         "look for a path that starts with the folder FROM under TO instead\n"
         "(at a boundary of its parts, / and \\ alike, a drive letter in any\n"
         "case; the longest FROM wins; repeatable)",
         "-f", addMapping},
        {{"--map-file"}, "FILE",
         "read more mappings from FILE, one FROM=TO a line (blank lines and\n"
         "lines starting with # are skipped)",
         "-f", [](O& o, S, S value) { o.mappingFiles.push_back(value); return std::string(); }},
        {{"-j", "--jobs"}, "N",
         "read up to N of the next scenes on N threads while one is documented\n"
         "(1 to 256; default: the processors the run may use, at most 4; 1\n"
         "reads each scene only when it is opened); pages, report and messages\n"
         "are the same for every N. Node pages are written on two more threads,\n"
         "the output folder is listed on one more, an incremental run's unchanged\n"
         "scenes are read from its state on eight more, and the site's list pages,\n"
         "overview pages and authors page take each scene on one more each; the\n"
         "references page is made in parts on the eight state readers at the end",
         "-f", setJobs},
        {{"--plugin"}, "PATH",
         "load the plug-in from PATH (also TELVORIN_PLUGIN=PATH; default: beside\n"
         "the program, in ../plugins/ or ../lib/telvorin/plugins/)",
         "-f", [](O& o, S, S value) { o.pluginPath = value; return std::string(); }},
        {{"-q", "--quiet"}, nullptr, "show only warnings and errors: no progress, no summary", nullptr,
         [](O& o, S, S) { o.quiet = true; return std::string(); }},
        {{"--progress", "--no-progress"}, nullptr,
         "show \"[N/TOTAL] SCENE\" as each scene is opened (default: only when\n"
         "standard error is a terminal, where the line is redrawn in place)",
         nullptr,
         [](O& o, S name, S) {
             // One row serves both names, so the name given decides; the last of them on the
             // command line wins.
             o.progress = name == "--progress" ? O::Progress::On : O::Progress::Off;
             return std::string();
         }},
        {{"--version"}, nullptr, "show the version", nullptr, [](O& o, S, S) { o.version = true; return std::string(); }},
        {{"-h", "--help"}, nullptr, "show this help; nothing is written", nullptr,
         [](O& o, S, S) { o.help = true; return std::string(); }},
        {{"--"}, nullptr, "end of the options: every later argument is a scene or folder", nullptr, nullptr},
    };
    return rows;
}

namespace {

// Finds a row by exact name, without abbreviations; null when no row has it. The "--" row is found
// too, so callers must test apply before calling it.
const OptionRow* rowNamed(const std::string& name) {
    for (const OptionRow& row : optionRows()) {
        for (const char* rowName : row.names) {
            // Unused name places are null, and comparing a std::string with a null pointer is
            // undefined, so the null test comes first.
            if (rowName && name == rowName) return &row;
        }
    }
    return nullptr;
}

}  // namespace

std::string nearestOption(const std::string& option) {
    std::string nearest;
    // One more than the largest distance accepted. With the strict comparison below, only
    // distances up to 2 count and the earliest row wins a tie: "-x" is one edit from "-f", "-o"
    // and "-j" alike, and gets "-f".
    std::size_t best = 3;
    for (const OptionRow& row : optionRows()) {
        if (!row.apply) continue;  // "--" is no option one mistypes
        for (const char* name : row.names) {
            if (!name) continue;
            const std::size_t distance = editDistance(option, name);
            if (distance < best) {
                best = distance;
                nearest = name;
            }
        }
    }
    return nearest;
}

// An error does not end the walk, so a --help or --version after a bad option is still recorded
// beside usageError; the caller sees both.
Options readOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument counts as an operand. A lone "-" does not: it is looked up as an
        // option and refused, and is accepted only as an option's value.
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            options.operands.push_back({argument, false});
            continue;
        }
        // "--name=value" as "--name value"; --check's kinds are only given so.
        const std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        // Splits at the first "=", so "--map=/a=/b" gives --map the value "/a=/b", which
        // readMapping splits again. Single-dash names are not split: "-o=x" is looked up whole and
        // is unknown.
        if (equals != std::string::npos) {
            const std::string name = argument.substr(0, equals);
            const OptionRow* row = rowNamed(name);
            std::string error;
            // The second test catches "--=x", whose name finds the "--" row with its null
            // function.
            if (!row || !row->apply) {
                error = "unknown option '" + name + "'";
            } else if (!row->valueName && row->apply != setCheck) {
                // setCheck is exempt from this refusal: its row has no value name, so a plain
                // --check never takes the next argument, yet it accepts kinds after "=".
                error = "'" + name + "' takes no value";
            } else {
                // The value may be empty here: "--project=" sets an empty folder, where a plain
                // --project takes the next argument.
                error = row->apply(options, name, argument.substr(equals + 1));
            }
            // Keeps the first error; an empty one changes nothing.
            if (options.usageError.empty()) options.usageError = error;
            continue;
        }
        const OptionRow* row = rowNamed(argument);
        std::string error;
        if (!row) {
            const std::string nearest = nearestOption(argument);
            error = "unknown option '" + argument + "'" + (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
        } else if (!row->apply) {
            // The "--" row is the one without a function. From here on every argument is an
            // operand, even one that starts with a dash.
            optionsEnded = true;
        } else if (!row->valueName) {
            // The kinds of --check cannot follow as a separate argument: in "--check
            // missing-file", the second word becomes an operand.
            error = row->apply(options, argument, "");
        } else if (i + 1 == arguments.size()) {
            // Reached only by the last argument. It sets no usage error but notes the command's
            // flag, so a final "--output" is recorded as "-od".
            if (!options.flagWithoutValue) options.flagWithoutValue = row->commandFlag;
        } else {
            // Takes the next argument whatever it looks like and steps past it: "-f --help" names
            // a scene called "--help", and "-o --" does not end the options.
            error = row->apply(options, argument, arguments[++i]);
        }
        if (options.usageError.empty()) options.usageError = error;
    }
    return options;
}

std::string optionsHelp() {
    // Descriptions start at this column; names longer than fit before it stand on a line
    // of their own.
    constexpr std::size_t kDescriptionColumn = 17;
    std::string help;
    for (const OptionRow& row : optionRows()) {
        std::string label;
        for (const char* name : row.names) {
            if (!name) continue;
            // The value name is repeated after each name, as in "-o DIR, --output DIR, -od DIR".
            label += (label.empty() ? "" : ", ") + std::string(name) + (row.valueName ? std::string(" ") + row.valueName : "");
        }
        help += "  " + label;
        const std::string indent(kDescriptionColumn, ' ');
        // The 2 is the leading indent. "--map FROM=TO" has 13 characters, so 15 columns are used
        // and 2 spaces reach column 17. A label of 15 or more would leave no space before the
        // text, so its description starts on the next line.
        if (2 + label.size() < kDescriptionColumn) {
            help += std::string(kDescriptionColumn - 2 - label.size(), ' ');
        } else {
            help += "\n" + indent;
        }
        for (const char* text = row.help; *text; ++text) {
            help += *text;
            // Indents the lines after a break in the text to the description column. The row's
            // final newline is added after the loop, so a help text should not end in one.
            if (*text == '\n') help += indent;
        }
        help += "\n";
    }
    return help;
}

}  // namespace program
