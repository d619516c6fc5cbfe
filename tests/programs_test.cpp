// The host programs as a user runs them: exit statuses, messages, help, scripts.

#include "MayaAsciiWriter.h"
#include "Options.h"
#include "TestSupport.h"
#include "TelvorinVersion.h"

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <set>
#include <sstream>
#include <ostream>

namespace {

using namespace testing_support;


// Relative names such as "my docs" and filesIn(".") are about the scratch folder, so what one test
// leaves behind cannot be seen by the next: GoogleTest makes a new fixture object, and with it a
// new folder, per test.
class Programs : public ::testing::Test {
protected:
    // Stands first in every test by being a member, so the folder is there before the test body
    // writes a file or starts a program. Its path() is also what a test needs to hide the real
    // location in messages.
    ScratchFolder folder;
};

TEST_F(Programs, SceneHostRunsOneCommand) {
    // "my docs" is one argument with a blank in it: the host must hand it on whole, not split it
    // as a script line without quotes would be.
    const ProgramResult run = runProgram(SCENEHOST_PATH, {"--load", TELVORIN_PLUGIN_PATH, "telvorin", "-od", "my docs"});
    EXPECT_EQ(0, run.exitStatus) << run.standardError;
    EXPECT_EQ("", run.standardOutput + run.standardError);
    // No scene was named, so the output folder holds the pages that belong to the site itself and
    // no scene pages.
    EXPECT_EQ(kSitePages, filesIn("my docs"));
}

// Status 1 means that the command was found and failed; status 2 means that the host never got as
// far as running one. The "telvorin" row without --load shows that the command exists only once
// its plug-in is loaded.
TEST_F(Programs, SceneHostExitStatuses) {
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string standardError;
    };
    const std::string plugin = TELVORIN_PLUGIN_PATH;
    const std::vector<Case> cases{
        {{"--load", plugin, "telvorin", "-f"}, 1, "ERROR specifying arguments\n"},
        {{"--load", plugin, "nosuch"}, 2, "scenehost: error: unknown command \"nosuch\"\n"},
        {{"telvorin"}, 2, "scenehost: error: unknown command \"telvorin\"\n"},
        {{}, 2, "scenehost: error: no command given (see scenehost --help)\n"},
        {{"--load"}, 2, "scenehost: error: --load needs a plug-in path (see scenehost --help)\n"},
        {{"--load", "nowhere/x.so", "telvorin"}, 2,
         "scenehost: error: nowhere/x.so: cannot load plug-in: nowhere/x.so: cannot open shared object file: No such file or directory\n"},
        {{"--script"}, 2, "scenehost: error: --script needs exactly one file (see scenehost --help)\n"},
    };
    for (const Case& row : cases) {
        const ProgramResult run = runProgram(SCENEHOST_PATH, row.arguments);
        // The rows have no name of their own, so the expected message is printed with a failed
        // status to tell which row it was.
        EXPECT_EQ(row.exitStatus, run.exitStatus) << row.standardError;
        EXPECT_EQ(row.standardError, run.standardError);
    }
    // The rows share one folder, so a single look after the loop shows that none of them wrote a
    // file, not even the ones where the plug-in was loaded.
    EXPECT_TRUE(filesIn(".").empty());
}

// Three runs in one session: the first sets the folder, the second fails because -f lacks its
// value, the third gives no folder and relies on the one set by the first.
TEST_F(Programs, ScriptKeepsStateBetweenRuns) {
    const std::string script = "// two runs in one session\n"
                               "loadPlugin \"" + std::string(TELVORIN_PLUGIN_PATH) + "\"\n"
                               "telvorin -od \"my docs\"   // the folder stays for the next run\n"
                               "\n"
                               "telvorin -f\n"
                               "telvorin\n";
    writeFile("session.txt", script);
    const ProgramResult run = runProgram(SCENEHOST_PATH, {"--script", "session.txt"});
    // The failed middle run decides the host's status, although it is not the last line of the
    // script.
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("ERROR specifying arguments\n", run.standardError);
    EXPECT_EQ(kSitePages, filesIn("my docs"));
    // A run that had forgotten "my docs" would put its index page straight into the scratch
    // folder.
    EXPECT_FALSE(fs::exists("index.html"));
}

// An unset variable is warned about once a run, however many references and textures of
// however many scenes use it, and again in the next run.
TEST_F(Programs, UnsetVariablesAreWarnedAboutOnceARun) {
    for (const char* scene : {"a.ma", "b.ma"}) {
        // TELVORIN_UNSET_ONE is used by a reference and by a texture, once plain and once in
        // braces, to show that both spellings and both uses count as one variable.
        // TELVORIN_UNSET_TWO is used by a texture alone.
        writeFile(scene, scenewriter::MayaAsciiWriter()
                             .reference("$TELVORIN_UNSET_ONE/rig.ma", "rig", "rigRN")
                             .node("file", "tex")
                             .setString("ftn", "${TELVORIN_UNSET_ONE}/t.png")
                             .node("file", "tex2")
                             .setString("ftn", "$TELVORIN_UNSET_TWO/u.png")
                             .text());
    }
    // -json matters here: textures are looked for when a report or a check is asked for, and
    // without that the second variable would bring no warning.
    const std::string run = "telvorin -od out -json report.json -f a.ma -f b.ma\n";
    const std::string script = "loadPlugin \"" + std::string(TELVORIN_PLUGIN_PATH) + "\"\n" + run + run;
    const ProgramResult ran = runProgram(SCENEHOST_PATH, {"--script", "-"}, script);
    const std::string once = "a.ma:2: warning: environment variable TELVORIN_UNSET_ONE is not set; paths that use it are looked for as written\n"
                             "a.ma:2: warning: cannot find referenced file \"$TELVORIN_UNSET_ONE/rig.ma\"; not loaded\n"
                             "scenehost: warning: environment variable TELVORIN_UNSET_TWO is not set; paths that use it are looked for as written\n"
                             "b.ma:2: warning: cannot find referenced file \"$TELVORIN_UNSET_ONE/rig.ma\"; not loaded\n";
    // The second run repeats the text in full, which shows that the memory of warned variables
    // starts afresh with a run, though both runs share a process.
    EXPECT_EQ(once + once, ran.standardError);
    EXPECT_EQ(0, ran.exitStatus);
}

// A script maps a folder for the runs after it, as --map does for the telvorin program.
TEST_F(Programs, ScriptMapsFolders) {
    // The scene has backslashes while the dirmap line below says S:/show, so the mapping must
    // match across both kinds of slash.
    writeFile("s.ma", scenewriter::MayaAsciiWriter().node("file", "tex").setString("ftn", "S:\\show\\a.png").text());
    // The file lies under mnt/show, which is none of the places looked in without the mapping
    // (show/a.png and a.png beside the scene).
    writeFile("mnt/show/a.png", "");
    const std::string check = "telvorin -od out -check -f s.ma\n";
    // The same check runs before and after dirmap. The first finds the texture missing and the
    // second finds it through the mapping, so the expected text has one warning, not two.
    const std::string script = "loadPlugin \"" + std::string(TELVORIN_PLUGIN_PATH) + "\"\n" + check + "dirmap S:/show \"" +
                               (folder.path() / "mnt/show").string() + "\"\n" + check;
    const ProgramResult run = runProgram(SCENEHOST_PATH, {"--script", "-"}, script);
    // The first check's finding stays the status of the script, even with a second check that
    // finds nothing. Through the host a finding gives 1, where the telvorin program gives 3.
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("s.ma: warning: texture \"S:\\show\\a.png\" of node \"tex\" not found (looked for S:\\show\\a.png, ROOT/show/a.png, "
              "ROOT/a.png)\n",
              rootShown(run.standardError, folder.path()));
}

// An unknown command, a plug-in that cannot load, a wrong argument count and a broken string end
// the script with status 2.
TEST_F(Programs, ScriptStopsAtALineThatCannotRun) {
    struct Case {
        std::string script;
        std::string standardError;
    };
    const std::vector<Case> cases{
        {"unloadPlugin telvorin\nnosuch 1 2\ntelvorin\n",
         "<stdin>:1: error: no plug-in named \"telvorin\" is loaded\n<stdin>:2: error: unknown command \"nosuch\"\n"},
        {"loadPlugin nowhere.so\ntelvorin\n",
         "<stdin>:1: error: nowhere.so: cannot load plug-in: ./nowhere.so: cannot open shared object file: No such file or directory\n"},
        {"loadPlugin\n", "<stdin>:1: error: loadPlugin takes one argument\n"},
        {"dirmap S:/show\n", "<stdin>:1: error: dirmap takes a folder and the folder it is found in\n"},
        {"telvorin \"-od\n", "<stdin>:1: error: unterminated string\n"},
    };
    for (const Case& row : cases) {
        const ProgramResult run = runProgram(SCENEHOST_PATH, {"--script", "-"}, row.script);
        EXPECT_EQ(2, run.exitStatus) << row.script;
        EXPECT_EQ(row.standardError, run.standardError);
    }
    // The telvorin lines after a stop would have written a site, so an empty folder shows that
    // they did not run.
    EXPECT_TRUE(filesIn(".").empty());
}

TEST_F(Programs, HelpPrintsUsageAndWritesNothing) {
    for (const char* program : {SCENEHOST_PATH, TELVORIN_PROGRAM_PATH}) {
        for (const char* flag : {"--help", "-h"}) {
            const ProgramResult run = runProgram(program, {flag});
            EXPECT_EQ(0, run.exitStatus);
            // find gives 0 only if the text begins with the usage line; a missing or later match
            // gives another number.
            EXPECT_EQ(0u, run.standardOutput.find("usage: ")) << program << " " << flag;
            EXPECT_EQ("", run.standardError);
        }
    }
    EXPECT_TRUE(filesIn(".").empty());
}

// The names in backquotes that start with a dash, in the first column of the README's
// options table: "`-o DIR`, `--output DIR`" gives -o and --output.
std::set<std::string> readmeOptionNames() {
    std::set<std::string> names;
    std::istringstream readme(readFile(fs::path(TELVORIN_SOURCE_DIR) / "README.md"));
    // Stays set from the table's heading on. The heading goes through the parsing below too, but
    // has no backquotes and so adds no name.
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "| option | meaning |") inTable = true;
        if (!inTable) continue;
        // rfind with position 0 asks whether the line begins with a bar. The first line that does
        // not ends the table, so later tables in the README are not read.
        if (line.rfind("|", 0) != 0) break;
        // Takes what stands between the first two bars. In "| `-o DIR` | text |" the second bar is
        // at 11, so 10 characters from position 1 are kept: " `-o DIR` ".
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        // The step goes from an opening quote to its closing one and from there to the next
        // opening one; stepping by single quotes would take the ", " between two names for a name.
        for (std::size_t open = first.find('`'); open != std::string::npos; open = first.find('`', first.find('`', open + 1) + 1)) {
            // A name ends at a blank or at the closing quote, which drops the value. In " `-o DIR`
            // " the quote is at 1 and the blank at 4, so 4 - 1 - 1 = 2 characters are taken: "-o".
            const std::string name = first.substr(open + 1, first.find_first_of(" `", open + 1) - open - 1);
            if (name[0] == '-') names.insert(name);
        }
    }
    return names;
}

// Each option row stands in --help (names, value and every line of its text, in row order),
// in the manual page's options and in the README's options table, and those name no other.
TEST(OptionRows, AreTheHelpTheManualPageAndTheReadme) {
    const std::string help = runProgram(TELVORIN_PROGRAM_PATH, {"--help"}).standardOutput;
    const std::string manual = readFile(fs::path(TELVORIN_SOURCE_DIR) / "docs/telvorin.1");
    // Cuts out the text from the options heading up to the next one, so that a name mentioned
    // elsewhere in the page does not count. The second search starts one character on, or it would
    // find the same heading again.
    const std::string manualOptions = manual.substr(manual.find(".SH OPTIONS"), manual.find(".SH", manual.find(".SH OPTIONS") + 1) - manual.find(".SH OPTIONS"));
    std::set<std::string> rowNames;
    // Where the last match in --help began. Searches start here and go forward, which is what
    // checks the order of the rows: a row out of its place is not found, even if its text stands
    // earlier.
    std::size_t at = 0;
    for (const program::OptionRow& row : program::optionRows()) {
        for (const char* name : row.names) {
            // A row with fewer names than the array has places leaves null pointers in it.
            if (!name) continue;
            rowNames.insert(name);
            // Compares pointers, not text: it asks whether this is the row's first name. The first
            // stands after two blanks and a further one after a comma, as in "  -o DIR, --output
            // DIR".
            const char* before = name == row.names[0] ? "  " : ", ";
            const std::string shown = std::string(name) + (row.valueName ? std::string(" ") + row.valueName : "");
            at = help.find(before + shown, at);
            // Ends the test at the first miss, since a lost position is no starting point for the
            // searches that follow.
            ASSERT_NE(std::string::npos, at) << shown << " is not in --help where its row is";
            // In groff a dash is written \-, and a name ends at a blank, a quote or the line's end.
            const std::string escaped = replaced(name, "-", "\\-");
            bool inManual = false;
            // The blank in front keeps "\-o" from matching inside "\-\-output". A match can still
            // be the start of a longer name, as "\-o" is of "\-od", so the search goes on until a
            // match ends where the name does.
            for (std::size_t found = manualOptions.find(" " + escaped); found != std::string::npos && !inManual;
                 found = manualOptions.find(" " + escaped, found + 1)) {
                // The character behind the name: one for the leading blank plus the name's escaped
                // length. A name at the very end of the section is treated as if a line end
                // followed.
                const char after = found + 1 + escaped.size() < manualOptions.size() ? manualOptions[found + 1 + escaped.size()] : '\n';
                inManual = after == ' ' || after == '"' || after == '\n';
            }
            EXPECT_TRUE(inManual) << name << " is not among the manual page's options";
        }
        std::istringstream lines(row.help);
        for (std::string line; std::getline(lines, line);) {
            // The line end is part of the search, so help text that was lengthened in the output
            // but not in the row is noticed.
            at = help.find(line + "\n", at);
            ASSERT_NE(std::string::npos, at) << "--help lacks the line \"" << line << "\" of its row";
        }
    }
    // Comparing sets works both ways: a row missing from the README fails, and so does a README
    // name without a row.
    EXPECT_EQ(rowNames, readmeOptionNames());
}

// The Slurm driver tells telvorin's options that take a value from those that do not, and
// from the scenes: its list is the option table's.
TEST(OptionRows, AreTheSlurmDriversOptionsWithAValue) {
    const std::string script = readFile(fs::path(TELVORIN_SOURCE_DIR) / "program/telvorin-slurm");
    // Includes the opening quote and the blank after it, so the script must keep its list padded
    // in this way to be found.
    const std::string start = "valued_options=\" ";
    const std::size_t at = script.find(start);
    ASSERT_NE(std::string::npos, at);
    // The length runs from behind the start text to the closing quote.
    std::istringstream words(script.substr(at + start.size(), script.find('"', at + start.size()) - at - start.size()));
    std::set<std::string> inScript;
    // Reading by words drops the padding blanks at both ends without leaving empty names.
    for (std::string word; words >> word;) inScript.insert(word);
    std::set<std::string> withValue;
    for (const program::OptionRow& row : program::optionRows()) {
        for (const char* name : row.names) {
            // All names of a row with a value count, short and long, since the driver meets
            // whichever one the user typed.
            if (name && row.valueName) withValue.insert(name);
        }
    }
    EXPECT_EQ(withValue, inScript);
}

// One telvorin command line: what the scratch folder holds before, the arguments, and what
// comes out.
struct CommandLineCase {
    // Also becomes the end of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // Run inside the test, once the scratch folder exists, so it may use relative paths.
    std::function<void()> prepare;
    std::vector<std::string> arguments;
    int exitStatus;
    // Compared in full after masking, except in the row "Bare", where it is the beginning.
    std::string standardError;  // the summary's time as T
    // Compared as a list, so the names must stand in sorted order, as "out" before "s.ma".
    std::vector<std::string> filesAfter;  // the scratch folder's top level
    // Just the beginning is compared, so that a row can quote the first lines of a long help text
    // or report.
    std::string standardOutputStart = "";
};

// GoogleTest finds this function through the type's namespace and uses it to print a row; without
// it a failure would show the struct as raw bytes.
void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << row.name; }

// The note gives the node a page of its own, so a scene written here adds two pages to a site: its
// own and that of node n. The page counts in the table rest on this.
void writeScene(const fs::path& path) {
    // A bare name such as "s.ma" has no parent folder to make.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    writeFile(path, scenewriter::MayaAsciiWriter().node("transform", "n").notes("\\brief A node.").text());
}

// A library: scenes at two depths, one in a hidden folder, a link back up, an upper-case
// scene name and a text file.
void writeLibrary() {
    writeScene("lib/b/c/two.ma");
    writeScene("lib/a/one.ma");
    writeScene("lib/.hidden/three.ma");
    writeScene("lib/a/UPPER.MA");
    writeFile("lib/a/notes.txt", "x");
    // The target is read from the link's own folder, lib/a, so ".." is lib itself: a walk that
    // followed links would come round to the same scenes again.
    fs::create_directory_symlink("..", "lib/a/loop");
}

// Nine pages are the 7 that a site has without any readable scene, as in the row "MissingScene",
// and the 2 of a scene from writeScene. Two such scenes make 11.
const std::string kSummaryOfOne = "telvorin: 1 scene documented, 9 pages in out/, 0 warnings (T s)\n";

// Status 0 is a finished run, 1 a run with a failure or an option lacking its value, 2 a request
// refused up front, and 3 a check with findings. No row with status 2 has an "out" folder
// afterwards.
const std::vector<CommandLineCase>& commandLineCases() {
    // Some rows are pairs to be read together. "--help" among other arguments wins over the scene,
    // but after -od it is a value and names the output folder. A path ending in .ma that does not
    // exist is a scene that fails to open, and the site is still written; a missing path of
    // another kind is reported and left out.
    static const std::vector<CommandLineCase> cases{
        {"GlobOfThreeScenes", [] { copyExamples("."); }, {"-o", "out", "examples/*.m?"}, 0,
         "telvorin: 3 scenes documented, 22 pages in out/, 0 warnings (T s)\n", {"examples", "out"}},
        {"FolderTree", writeLibrary, {"--output", "out", "lib"}, 0,
         "lib/a/UPPER.MA: warning: skipped: the name does not end in \".ma\" or \".mb\" (in lower case)\n"
         "telvorin: 2 scenes documented, 11 pages in out/, 1 warning (T s)\n",
         {"lib", "out"}},
        {"OutputAsOd", [] { writeScene("s.ma"); }, {"-od", "out", "-f", "s.ma"}, 0, kSummaryOfOne, {"out", "s.ma"}},
        {"OutputAsO", [] { writeScene("s.ma"); }, {"-o", "out", "s.ma"}, 0, kSummaryOfOne, {"out", "s.ma"}},
        {"UnknownLongOption", [] { writeScene("s.ma"); }, {"--od", "out", "s.ma"}, 2,
         "telvorin: error: unknown option '--od'; did you mean '-od'?\n", {"s.ma"}},
        {"UnknownShortOption", [] { writeScene("s.ma"); }, {"-x", "s.ma"}, 2,
         "telvorin: error: unknown option '-x'; did you mean '-f'?\n", {"s.ma"}},
        {"NoSuggestion", [] {}, {"--everything", "s.ma"}, 2, "telvorin: error: unknown option '--everything'\n", {}},
        {"Version", [] {}, {"--version"}, 0, "", {}, "telvorin " TELVORIN_VERSION "\n"},
        {"HelpAmongOtherArguments", [] { writeScene("s.ma"); }, {"-o", "out", "s.ma", "--help"}, 0, "", {"s.ma"}, "usage: "},
        {"HelpAsAValue", [] { writeScene("s.ma"); }, {"-q", "-od", "--help", "s.ma"}, 0, "", {"--help", "s.ma"}},
        {"Bare", [] {}, {}, 2, "usage: telvorin [OPTIONS] [SCENE | FOLDER]...\n", {}},
        {"Quiet", [] { writeScene("s.ma"); }, {"-q", "-o", "out", "s.ma"}, 0, "", {"out", "s.ma"}},
        {"MissingScene", [] {}, {"-o", "out", "gone.ma"}, 1,
         "gone.ma: error: cannot open: No such file or directory\nERROR opening scene file gone.ma\n"
         "telvorin: 0 scenes documented, 7 pages in out/, 1 scene could not be opened, 0 warnings (T s)\n",
         {"out"}},
        {"MissingOtherPath", [] { writeScene("s.ma"); }, {"-o", "out", "s.ma", "notes.txt"}, 1,
         "notes.txt: error: no such file or folder\n" + kSummaryOfOne, {"out", "s.ma"}},
        // Nothing to document among the paths given fails the run, and writes nothing over a
        // published site.
        {"SkippedPathsOnly", [] { writeFile("SHOT.MA", "x"); }, {"-o", "out", "SHOT.MA", "-f", "SHOT.MA"}, 1,
         "SHOT.MA: warning: skipped: the name does not end in \".ma\" or \".mb\" (in lower case)\n"
         "SHOT.MA: warning: skipped: the name does not end in \".ma\" or \".mb\" (in lower case)\n"
         "ERROR no scene files to document\n",
         {"SHOT.MA"}},
        {"EmptyFolder", [] { fs::create_directory("empty"); }, {"-o", "out", "empty"}, 1,
         "empty: warning: no \".ma\" or \".mb\" scene file in this folder\nERROR no scene files to document\n", {"empty"}},
        {"PatternMatchingNothingOverASite",
         [] {
             // Sets up a site that is already there. A run that went on without scenes would write
             // the site's own pages over it, so the unmatched pattern has to end the run first.
             fs::create_directory("out");
             writeFile("out/files.html", "published");
         },
         {"-o", "out", "lib/*.mx"}, 1, "lib/*.mx: warning: no file matches this pattern\nERROR no scene files to document\n", {"out"}},
        {"EmptyList", [] { writeFile("list.txt", "\n\n"); }, {"-o", "out", "--files-from", "list.txt"}, 1,
         "ERROR no scene files to document\n", {"list.txt"}},
        {"ListWithBlankLines",
         [] {
             writeScene("a b.ma");
             writeScene("lib/c.ma");
             // The blank in "a b.ma" must not split the path, empty lines name nothing, and the
             // carriage return after lib/c.ma is a line ending, not part of the name.
             writeFile("list.txt", "a b.ma\n\nlib/c.ma\r\n\n");
         },
         {"-o", "out", "--files-from", "list.txt"}, 0, "telvorin: 2 scenes documented, 11 pages in out/, 0 warnings (T s)\n",
         {"a b.ma", "lib", "list.txt", "out"}},
        {"NulSeparatedList",
         [] {
             writeScene("line\nbreak.ma");
             writeScene("s.ma");
             // The length is given because a string made from the bare literal would stop at the
             // first NUL: 13 characters and a NUL, then 4 and a NUL, make 19. The name with a line
             // break in it can be told apart only in a NUL-separated list.
             writeFile("list", std::string("line\nbreak.ma\0s.ma\0", 19));
         },
         {"-o", "out", "--null", "--files-from", "list", "s.ma"}, 0,
         "s.ma: warning: given again; the scene is documented once\ntelvorin: 2 scenes documented, 11 pages in out/, 1 warning (T s)\n",
         {"line\nbreak.ma", "list", "out", "s.ma"}},
        {"ListScenes",
         [] {
             // The arguments name b before a, and the listing keeps that order instead of sorting.
             // ./a/s.ma is the scene already found through folder a and is listed once.
             writeScene("b/s.ma");
             writeScene("a/s.ma");
         },
         {"-o", "out", "--list-scenes", "b", "a", "./a/s.ma"}, 0, "", {"a", "b"}, "b/s.ma\na/s.ma\n"},
        {"ListThatCannotBeRead", [] {}, {"-o", "out", "--files-from", "none.txt"}, 2,
         "none.txt: error: cannot read the scene list: No such file or directory\n", {}},
        {"ListThatIsAFolder", [] { fs::create_directory("lists"); }, {"-o", "out", "--files-from", "lists"}, 2,
         "lists: error: cannot read the scene list: it is a folder\n", {"lists"}},
        {"ShardNotKOfN", [] { writeScene("s.ma"); }, {"-o", "out", "--shard", "3/2", "s.ma"}, 2,
         "telvorin: error: '--shard' takes K/N, shard K of N (1 <= K <= N <= 100000), not '3/2'\n", {"s.ma"}},
        {"ShardWithAReport", [] { writeScene("s.ma"); }, {"-o", "out", "--shard", "1/2", "--json", "r.json", "s.ma"}, 2,
         "telvorin: error: --json is written by --merge: a shard writes its report into the output folder's .telvorin/\n", {"s.ma"}},
        {"PruneWithoutIncremental", [] { writeScene("s.ma"); }, {"-o", "out", "--prune", "s.ma"}, 2,
         "telvorin: error: --prune removes the pages of the last --incremental run: give --incremental too\n", {"s.ma"}},
        {"IncrementalShard", [] { writeScene("s.ma"); }, {"-o", "out", "--incremental", "--shard", "1/2", "s.ma"}, 2,
         "telvorin: error: --incremental and --prune are for a run on one machine, not --shard or --merge\n", {"s.ma"}},
        {"MergeWithNoShards", [] {}, {"-o", "out", "--merge"}, 1,
         "ERROR no shard report in out/.telvorin\ntelvorin: 0 scenes documented, 0 pages in out/, 0 warnings (T s)\n", {"out"}},
        {"CheckFindingNothing", [] { writeScene("s.ma"); }, {"--check", "-o", "out", "s.ma", "--project", "."}, 0, kSummaryOfOne,
         {"out", "s.ma"}},
        {"CheckWithFindings",
         [] {
             fs::copy_file(fs::path(TELVORIN_SOURCE_DIR) / "tests" / "data" / "findings" / "pier.ma", "pier.ma");
             // --project must name an existing folder, or the run is refused with status 2. It
             // stays empty, so that the look-ups in the project and beside the scene all fail and
             // three files are reported missing.
             fs::create_directory("proj");
         },
         {"--check", "-o", "out", "pier.ma", "--project", "proj"}, 3,
         "pier.ma: warning: texture \"sourceimages/pier_wood.png\" of node \"pier_wood\" not found (looked for ROOT/proj/"
         "sourceimages/pier_wood.png, ROOT/sourceimages/pier_wood.png, ROOT/proj/pier_wood.png, ROOT/pier_wood.png)\n"
         "pier.ma: warning: file \"rigs/mooring_rope.mb\" required by node \"pier\" is no reference or texture of the scene and "
         "was not found (looked for ROOT/proj/rigs/mooring_rope.mb, ROOT/rigs/mooring_rope.mb, ROOT/proj/mooring_rope.mb, "
         "ROOT/mooring_rope.mb)\n"
         "pier.ma: warning: file \"pier_wood.png\" required by node \"pier\" not found (looked for ROOT/proj/pier_wood.png, "
         "ROOT/pier_wood.png, ROOT/proj/sourceimages/pier_wood.png)\n"
         "telvorin: 1 scene documented, 9 pages in out/, 3 files missing, 3 warnings (T s)\n",
         {"out", "pier.ma", "proj"}},
        {"Report", [] { writeScene("s.ma"); }, {"-o", "out", "--json", "report.json", "s.ma"}, 0, kSummaryOfOne,
         {"out", "report.json", "s.ma"}},
        {"ReportOnStandardOutput", [] { writeScene("s.ma"); }, {"-q", "-o", "out", "--json", "-", "s.ma"}, 0, "",
         {"out", "s.ma"}, "{\n  \"schemaVersion\": 2,\n"},
        // The report replaces nothing but a regular file: not a scene, a pipe or a link.
        {"ReportPathThatIsAScene", [] { writeScene("a.ma"); writeScene("b.ma"); }, {"-q", "-o", "out", "--json", "a.ma", "b.ma"}, 2,
         "telvorin: error: --json 'a.ma' names a scene file; give the report a path of its own, such as report.json\n",
         {"a.ma", "b.ma"}},
        {"ReportPathAPipe", [] { writeScene("s.ma"); ASSERT_EQ(0, mkfifo("r.json", 0644)); }, {"-o", "out", "--json", "r.json", "s.ma"}, 1,
         "ERROR writing r.json: not a regular file\n"
         "telvorin: 1 scene documented, 9 pages in out/, 1 page could not be written, 0 warnings (T s)\n",
         {"out", "r.json", "s.ma"}},
        {"ReportPathALink", [] { writeScene("s.ma"); fs::create_symlink("s.ma", "r.json"); }, {"-q", "-o", "out", "--json", "r.json", "s.ma"}, 1,
         "ERROR writing r.json: not a regular file\n", {"out", "r.json", "s.ma"}},
        {"OptionWithoutItsValue", [] { writeScene("s.ma"); }, {"s.ma", "--output"}, 1, "ERROR specifying arguments\n", {"s.ma"}},
        {"ProjectWithoutItsValue", [] { writeScene("s.ma"); }, {"s.ma", "--project"}, 1, "ERROR specifying arguments\n", {"s.ma"}},
        {"JobsOutOfRange", [] { writeScene("s.ma"); }, {"-j", "0", "s.ma"}, 2,
         "telvorin: error: '-j' takes a whole number from 1 to 256, not '0'\n", {"s.ma"}},
        {"JobsNotANumber", [] { writeScene("s.ma"); }, {"--jobs", "four", "s.ma"}, 2,
         "telvorin: error: '--jobs' takes a whole number from 1 to 256, not 'four'\n", {"s.ma"}},
        {"JobsWithoutItsValue", [] { writeScene("s.ma"); }, {"s.ma", "--jobs"}, 1, "ERROR specifying arguments\n", {"s.ma"}},
        {"OneJob", [] { writeScene("s.ma"); }, {"-j", "1", "-o", "out", "s.ma"}, 0, kSummaryOfOne, {"out", "s.ma"}},
        {"EndOfOptions", [] { writeScene("-s.ma"); }, {"-q", "-o", "out", "--", "-s.ma"}, 0, "", {"-s.ma", "out"}},
        // What the options name on disk is checked before anything is read or written.
        {"ProjectThatIsNoFolder", [] { writeScene("s.ma"); }, {"-o", "out", "--project", "nowhere", "s.ma"}, 2,
         "telvorin: error: --project 'nowhere' is no folder\n", {"s.ma"}},
        {"MappingWithoutEquals", [] { writeScene("s.ma"); }, {"--map", "S:/show", "-o", "out", "s.ma"}, 2,
         "telvorin: error: '--map' takes FROM=TO, not 'S:/show'\n", {"s.ma"}},
        {"MappingFileWithABadLine", [] {
             writeScene("s.ma");
             writeFile("maps.txt", "# studio shares\nS:/show=/mnt/show\n\n//fs/show /mnt/show\n");
         },
         {"--map-file", "maps.txt", "-o", "out", "s.ma"}, 2,
         "maps.txt:4: error: a mapping is FROM=TO, not '//fs/show /mnt/show'\n", {"maps.txt", "s.ma"}},
        {"MappingFileThatCannotBeRead", [] { writeScene("s.ma"); }, {"--map-file", "none.txt", "-o", "out", "s.ma"}, 2,
         "none.txt: error: cannot read mappings: No such file or directory\n", {"s.ma"}},
        {"MappingFileWithMappings", [] {
             writeScene("s.ma");
             // The carriage returns must be taken off as line endings, in comments as in mappings.
             writeFile("maps.txt", "# studio shares\r\nS:/show=/mnt/show\r\n");
         },
         {"--map-file", "maps.txt", "-o", "out", "s.ma"}, 0, kSummaryOfOne, {"maps.txt", "out", "s.ma"}},
    };
    return cases;
}

// The fixture for the table. One object is made per row, so each row starts with an empty folder
// of its own.
class TelvorinCommandLine : public ::testing::TestWithParam<CommandLineCase> {
protected:
    ScratchFolder folder;
};

TEST_P(TelvorinCommandLine, StatusMessagesAndFiles) {
    const CommandLineCase& row = GetParam();
    // Must come before the program starts, as it makes the files that the arguments name. An
    // ASSERT that fails inside it leaves only the lambda: the failure is recorded, and the program
    // still runs.
    row.prepare();
    const ProgramResult run = runProgram(TELVORIN_PROGRAM_PATH, row.arguments);
    EXPECT_EQ(row.exitStatus, run.exitStatus) << run.standardError;
    // One side is made a std::string so that the text is compared; two plain character pointers
    // would be compared by address. A bare call prints the whole usage text, of which the row
    // holds the first line.
    if (row.name == std::string("Bare")) {
        EXPECT_EQ(0u, run.standardError.find(row.standardError));
    } else {
        // The run time and the scratch folder's path differ from run to run, so they are replaced
        // by T and ROOT before the comparison.
        EXPECT_EQ(row.standardError, rootShown(timeMasked(run.standardError), folder.path()));
    }
    EXPECT_EQ(0u, run.standardOutput.find(row.standardOutputStart)) << run.standardOutput;
    EXPECT_EQ(row.filesAfter, filesIn("."));
}

// The function at the end names each test after its row, in place of a number that would shift
// when a row is added.
INSTANTIATE_TEST_SUITE_P(Table, TelvorinCommandLine, ::testing::ValuesIn(commandLineCases()),
                         [](const ::testing::TestParamInfo<CommandLineCase>& row) { return std::string(row.param.name); });

// Progress: redrawn in place on a terminal (here a pseudo-terminal of script(1)), a line per
// scene on a pipe when asked for, and cleared before the summary.
TEST_F(Programs, TelvorinShowsProgress) {
    writeScene("a.ma");
    writeScene("b.ma");
    const ProgramResult piped = runProgram(TELVORIN_PROGRAM_PATH, {"--progress", "-o", "out", "a.ma", "b.ma"});
    EXPECT_EQ("[1/2] a.ma\n[2/2] b.ma\ntelvorin: 2 scenes documented, 11 pages in out/, 0 warnings (T s)\n",
              timeMasked(piped.standardError));
    // Writes into the folder of the run before: the count is of pages in the site, so it is again
    // 11.
    const ProgramResult quiet = runProgram(TELVORIN_PROGRAM_PATH, {"-o", "out", "a.ma", "b.ma", "--no-progress"});
    EXPECT_EQ("telvorin: 2 scenes documented, 11 pages in out/, 0 warnings (T s)\n", timeMasked(quiet.standardError));

    const std::string command = std::string(TELVORIN_PROGRAM_PATH) + " -o out a.ma b.ma";
    // With -e script(1) exits with the command's own status, which makes the check of exitStatus
    // below one of telvorin; -q and /dev/null keep its own messages and its record out of the way.
    const ProgramResult terminal = runProgram("/usr/bin/script", {"-qfec", command, "/dev/null"});
    EXPECT_EQ(0, terminal.exitStatus);
    // "\r\x1b[K" goes back to the line's start and clears it, once before each scene and once more
    // before the summary. The terminal turns "\n" into "\r\n", and what telvorin writes to
    // standard error arrives on script's standard output.
    EXPECT_EQ("\r\x1b[K[1/2] a.ma\r\x1b[K[2/2] b.ma\r\x1b[Ktelvorin: 2 scenes documented, 11 pages in out/, 0 warnings (T s)\r\n",
              timeMasked(terminal.standardOutput));
}

// What stands at the report's path after a refused run is as it was; standard output is the
// report's only other place, and a report lost there fails the run.
TEST_F(Programs, TheReportReplacesOnlyARegularFile) {
    writeScene("s.ma");
    ASSERT_EQ(0, mkfifo("r.json", 0644));
    // The link leads to the scene being documented, so a report written through it would destroy
    // the scene.
    fs::create_symlink("s.ma", "link.json");
    const std::string scene = readFile("s.ma");
    EXPECT_EQ(1, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "out", "--json", "r.json", "s.ma"}).exitStatus);
    EXPECT_EQ(1, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "out", "--json", "link.json", "s.ma"}).exitStatus);
    EXPECT_TRUE(fs::is_fifo("r.json"));
    // Looks at the link itself without following it: a report renamed into place would have left a
    // regular file here.
    EXPECT_TRUE(fs::is_symlink("link.json"));
    EXPECT_EQ(scene, readFile("s.ma"));

    // /dev/full accepts being opened and fails every write for lack of space. The shell is there
    // for the redirection, and exec puts telvorin in its place.
    const std::string full = std::string("exec ") + TELVORIN_PROGRAM_PATH + " -q -o out --json - s.ma > /dev/full";
    const ProgramResult lost = runProgram("/bin/sh", {"-c", full});
    EXPECT_EQ(1, lost.exitStatus);
    EXPECT_EQ("ERROR writing the report to standard output: No space left on device\n", lost.standardError);
}

// The summary comes from the run itself: no temporary folder is needed, and a run that asks
// for neither the report nor the check looks up no file (an unset variable in a texture path
// would be warned about).
TEST_F(Programs, TheSummaryNeedsNoReport) {
    // The node has no notes and so gets no page: 7 pages of the site and 1 of the scene make the 8
    // expected below.
    writeFile("s.ma", scenewriter::MayaAsciiWriter().node("file", "t").setString("ftn", "$TELVORIN_UNSET_VARIABLE/a.png").text());
    const std::string run = std::string("TMPDIR=/nonexistent exec ") + TELVORIN_PROGRAM_PATH + " -o out s.ma";
    const ProgramResult summarised = runProgram("/bin/sh", {"-c", run});
    EXPECT_EQ(0, summarised.exitStatus);
    // Takes the shared summary up to its first comma, "telvorin: 1 scene documented", and adds the
    // other page count. As the whole text is compared, a warning about the variable would fail it.
    EXPECT_EQ(kSummaryOfOne.substr(0, kSummaryOfOne.find(',')) + ", 8 pages in out/, 0 warnings (T s)\n",
              timeMasked(summarised.standardError));
    // The counterpart: a check does look for the texture, so the same scene now brings the
    // warning.
    const ProgramResult checked = runProgram(TELVORIN_PROGRAM_PATH, {"-o", "out", "--check", "s.ma"});
    EXPECT_NE(std::string::npos, checked.standardError.find("environment variable TELVORIN_UNSET_VARIABLE is not set"));
}

// A list on standard input, as a pipeline hands it over, NUL-separated or a path a line.
TEST_F(Programs, AListOnStandardInput) {
    writeScene("a.ma");
    writeScene("b c.ma");
    const ProgramResult run =
        runProgram(TELVORIN_PROGRAM_PATH, {"-o", "out", "--null", "--files-from", "-", "--list-scenes"}, std::string("b c.ma\0a.ma\0", 12));
    EXPECT_EQ(0, run.exitStatus) << run.standardError;
    // --null holds for the output as well as the input, and the scenes come out in the order
    // given. The length is 6 + 1 + 4 + 1 = 12, passed since the text contains NULs.
    EXPECT_EQ(std::string("b c.ma\0a.ma\0", 12), run.standardOutput);
    const ProgramResult documented = runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "out", "--files-from", "-"}, "b c.ma\na.ma\n");
    EXPECT_EQ(0, documented.exitStatus) << documented.standardError;
    // A scene's page is its file name with .html, and the page of node n adds _n to that; the
    // blank in "b c.ma" is kept.
    EXPECT_EQ(withSitePages({"a.ma.html", "a.ma.html_n.html", "b c.ma.html", "b c.ma.html_n.html"}), filesIn("out"));
}

// A child read three times, by two scenes, shows its first 100 warnings once, and says at the
// run's end how many it left out.
TEST_F(Programs, WarningsAreCappedPerFileForTheRun) {
    scenewriter::MayaAsciiWriter child;
    // One line more than the limit would do for a single read; 102 per read gives 3 * 102 = 306
    // warnings over the run.
    for (int i = 0; i < 102; ++i) child.raw("createNode transform;\n");
    writeFile("child.ma", child.text());
    const std::string twice = scenewriter::MayaAsciiWriter().reference("child.ma", "a", "aRN").reference("child.ma", "b", "bRN").text();
    writeFile("one.ma", twice);
    writeFile("two.ma", scenewriter::MayaAsciiWriter().reference("child.ma", "c", "cRN").text());
    const ProgramResult run = runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "out", "one.ma", "two.ma"});
    EXPECT_EQ(0, run.exitStatus);
    std::istringstream lines(run.standardError);
    std::size_t fromTheChild = 0;
    std::string last;
    // Keeps the last line for the check below while counting the lines that begin with the child's
    // name.
    for (std::string line; std::getline(lines, line); last = line) fromTheChild += line.rfind("child.ma:", 0) == 0 ? 1 : 0;
    // The 100 warnings shown and the closing line, which also begins with the child's name. A
    // count kept per scene or per read would give more.
    EXPECT_EQ(101u, fromTheChild);
    // 306 warnings less the 100 shown leave 206.
    EXPECT_EQ("child.ma: warning: 206 more warnings not shown", last);
}

// The report's folder is cleared of what a killed run left there, as the pages' folder is.
TEST_F(Programs, StaleTemporaryFilesBesideTheReportAreRemoved) {
    writeScene("s.ma");
    writeFile("reports/.telvorin-0123456789ab.tmp", "{\"cut");
    writeFile("reports/.telvorin-ba9876543210.tmp", "{\"being written");
    // Age tells the two leftovers apart: the one made two hours old is from a dead run, while the
    // fresh one could belong to a run still writing and must stay.
    fs::last_write_time("reports/.telvorin-0123456789ab.tmp", fs::file_time_type::clock::now() - std::chrono::hours(2));
    EXPECT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "out", "--json", "reports/r.json", "s.ma"}).exitStatus);
    EXPECT_EQ((std::vector<std::string>{".telvorin-ba9876543210.tmp", "r.json"}), filesIn("reports"));
}

}  // namespace
