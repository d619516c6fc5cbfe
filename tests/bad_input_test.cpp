// Bad input, one table: each row runs the telvorin command in the real host program with
// the real plug-in module, on files made for the row, and states the messages, the exit
// status and what must be on disk afterwards. No row may crash, write outside its output
// directory or report success for a failure; a page left by a failed run is complete or
// reported.

#include "MayaAsciiWriter.h"
#include "MayaBinaryWriter.h"
#include "TestSupport.h"

#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <set>

namespace {

using namespace testing_support;
using namespace scenewriter;


// A scene of transforms, each with notes.
std::string documented(const std::vector<std::string>& names, const std::string& notes = "\\brief kept") {
    MayaAsciiWriter file;
    for (const std::string& name : names) file.node("transform", name).notes(notes);
    return file.text();
}

// One row of the table, filled in as an aggregate, so the order of the fields is the order of the
// columns. The fields with defaults may be left off at the end only: a row that wants a check must
// first write out fileSizeLimit and restore, hence the "0, [] {}" in several rows.
struct BadInput {
    const char* name;
    std::function<void()> makeFiles;
    std::string scene;
    // Relative to the row's scratch folder, unless it starts with "/".
    std::string outputDirectory;
    // Warnings alone leave it 0, as for a reference cycle; a scene that cannot be opened or a page
    // that cannot be written makes it 1.
    int exitStatus;
    std::string messages;  // standard error, exactly; "" when silent
    // Compared for equality, so a page too many fails the row just as a missing one does.
    std::vector<std::string> pages;  // what the output directory holds afterwards
    // The largest file in bytes the run may write; 0 sets no limit.
    std::uint64_t fileSizeLimit = 0;
    // Undoes what makeFiles did that the scratch folder cannot remove by itself.
    std::function<void()> restore = [] {};
    // What the row checks beyond the table's columns, after the run.
    std::function<void(const ProgramResult&)> check = [](const ProgramResult&) {};
    bool standardErrorClosed = false;
    // GoogleTest calls this to show the row in a failure message; a struct of functions has no
    // useful printed form of its own.
    friend void PrintTo(const BadInput& row, std::ostream* out) { *out << row.name; }
};

// How each kind of page ends when it was written to its end.
bool isComplete(const std::string& pageName, const std::string& text) {
    // The ending is picked by the page's name; any name but the three listed is taken for a scene
    // or node page, which closes its HTML.
    const std::string ending = pageName == "index.html" ? "</center></p>\n"
                               : pageName == "files.html" || pageName == "todo.html" ? "</PRE>\n"
                                                                                     : "</body></html>\n";
    // The size is tested first because the subtraction is unsigned and would wrap for a text
    // shorter than its ending. An empty page is thus incomplete.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Collects paths relative to folder, with subfolders as entries of their own, so that the sets
// taken before and after a run can be compared by name.
std::set<std::string> filesUnder(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) files.insert(fs::relative(entry.path(), folder).string());
    return files;
}

// One link of the chain: the file for depth 0 references level1.ma, and so on up to depth 50,
// which references nothing and ends it. Each level uses the same namespace n, so a node's full
// name shows how deep it lies.
std::string nested(int depth) {
    MayaAsciiWriter file;
    if (depth < 50) file.reference("level" + std::to_string(depth + 1) + ".ma", "n", "nRN");
    return file.node("transform", "level" + std::to_string(depth)).notes("\\brief kept").text();
}

// A scene a row writes its reference into.
std::string referencing(const std::string& path, const std::string& ns, const std::string& node) {
    MayaAsciiWriter file;
    file.reference(path, ns, ns + "RN");
    return file.node("transform", node).notes("\\brief kept").text();
}

// A reference path of one variable a hundred times: 12 MB once expanded.
std::string bigVariablePath() {
    // Each round adds 14 characters, so the path is 100 * 14 + 4 = 1404 characters in the file.
    // With the variable set to 120000 letters it grows to 100 * 120001 + 4 = 12000104.
    std::string path;
    for (int i = 0; i < 100; ++i) path += "$TELVORIN_BIG/";
    return path + "x.ma";
}

// Building the table touches no files: what a row needs on disk is made by its makeFiles, which
// the test calls once the scratch folder is there. Values a lambda needs from here are captured by
// copy, as it runs after this function has returned.
std::vector<BadInput> badInputs() {
    // Valid as a node name, since it is all letters, but longer than the 255 bytes that common
    // file systems allow for one file name.
    const std::string longName(300, 'n');
    // Permissions do not stop root, so as root the unwritable folder is /proc/, which takes
    // no new files from anyone.
    const bool root = geteuid() == 0;
    const std::string locked = root ? "/proc/" : "locked/";
    // The system gives a different reason in each case: creating a file in /proc/ fails as not
    // found, in a folder without write permission as denied.
    const std::string lockedReason = root ? "No such file or directory" : "Permission denied";
    return {
        {"scene missing", [] {}, "gone.ma", "out/", 1,
         "gone.ma: error: cannot open: No such file or directory\nERROR opening scene file gone.ma\n", kSitePages},
        {"scene missing, its name holding control bytes", [] {}, "gone\x1b]0;owned\x07.ma", "out/", 1,
         "gone\\x1B]0;owned\\x07.ma: error: cannot open: No such file or directory\n"
         "ERROR opening scene file gone\\x1B]0;owned\\x07.ma\n",
         kSitePages},
        {"empty scene", [] { writeFile("empty.ma", ""); }, "empty.ma", "out/", 1,
         "empty.ma:1: error: the file is empty; not a Maya ASCII scene file\n"
         "ERROR opening scene file empty.ma\n",
         kSitePages},
        {"not a scene file", [] { writeFile("notes.ma", "shopping list: planks, rope\n"); }, "notes.ma", "out/", 1,
         "notes.ma:1: error: not a Maya ASCII scene file (it does not start with \"//Maya ASCII\")\n"
         "ERROR opening scene file notes.ma\n",
         kSitePages},
        {"binary garbage named .ma",
         [] {
             std::string bytes;
             // 73 is odd, so each run of 256 bytes holds every byte value once, NUL and newline
             // among them. The first byte is 0, which already rules out the "//Maya ASCII" header.
             for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 73) & 0xff);
             writeFile("garbage.ma", bytes);
         },
         "garbage.ma", "out/", 1,
         "garbage.ma:1: error: not a Maya ASCII scene file (it does not start with \"//Maya ASCII\")\n"
         "ERROR opening scene file garbage.ma\n",
         kSitePages},
        {"text named .mb", [] { writeFile("text.mb", documented({"a"})); }, "text.mb", "out/", 1,
         "text.mb: offset 0: error: not a Maya binary scene file (it does not start with \"FOR4\" or \"FOR8\")\n"
         "ERROR opening scene file text.mb\n",
         kSitePages},
        {"binary scene cut short",
         [] {
             MayaBinaryWriter file(MayaBinaryWriter::Variant::Iff64);
             file.node("XFRM", "a").notes("\\todo lost").end();
             const std::string bytes = file.bytes();
             // Dropping 10 bytes of 204 leaves the 194 the message gives; after its own header the
             // top group no longer finds its 188 bytes. The note is lost with the scene, so no
             // node page is expected.
             writeFile("cut.mb", bytes.substr(0, bytes.size() - 10));
         },
         "cut.mb", "out/", 1,
         "cut.mb: offset 0: error: the scene's top group of 188 bytes does not fit in the file (194 bytes); is it truncated?\n"
         "ERROR opening scene file cut.mb\n",
         kSitePages},
        {"truncated inside a string",
         [] { writeFile("cut.ma", MayaAsciiWriter().node("transform", "a").raw("\tsetAttr \".nts\" -type \"string\" \"cut off").cutText()); },
         "cut.ma", "out/", 1, "cut.ma:3: error: file ends inside a string\nERROR opening scene file cut.ma\n", kSitePages},
        {"a 1 MB line and 100 000 nodes",
         [] {
             MayaAsciiWriter file;
             file.node("mesh", "m").raw("\tsetAttr \".vt[0:99999]\"");
             // Ten characters a round with no line break make the one line a million characters
             // long.
             for (int i = 0; i < 100000; ++i) file.raw(" -0.25 1.5");
             file.raw(";\n").node("transform", "hero").notes("\\brief kept");
             // These have no notes and so get no pages: hero's is the only node page in the row's
             // list, and it shows that reading went on correctly past the long line.
             for (int i = 0; i < 100000; ++i) file.node("transform", "t" + std::to_string(i));
             writeFile("large.ma", file.text());
         },
         "large.ma", "out/", 0, "", withSitePages({"large.ma.html", "large.ma.html_hero.html"})},
        {"reference path too long once expanded",
         [] {
             // As large as one environment string may be, near enough.
             setenv("TELVORIN_BIG", std::string(120000, 'd').c_str(), 1);
             // The program started later inherits the variable from this process and expands the
             // path itself; restore unsets it so that later rows do not see it.
             writeFile("big.ma", referencing(bigVariablePath(), "n", "a"));
         },
         "big.ma", "out/", 0,
         [] {
             // A long path is shown by its start and end, so that the message keeps its reason.
             const std::string path = bigVariablePath();
             // Keeps 509 characters from each end, 509 + 3 + 509 = 1021 in place of 1404, and
             // shows the path as written in the file, not expanded.
             return "big.ma:2: warning: reference \"" + path.substr(0, 509) + "..." + path.substr(path.size() - 509) +
                    "\" is longer than 4096 bytes once its variables are expanded; not loaded\n";
         }(),
         withSitePages({"big.ma.html", "big.ma.html_a.html"}), 0, [] { unsetenv("TELVORIN_BIG"); }},
        {"reference cycle",
         [] {
             // a.ma loads b.ma, whose reference back to a.ma is the one refused, so the warning
             // names b.ma. Both nodes still get pages; b's lies in namespace b, and its full name
             // b:b appears in the file name as b-b.
             writeFile("a.ma", referencing("b.ma", "b", "a"));
             writeFile("b.ma", referencing("a.ma", "a", "b"));
         },
         "a.ma", "out/", 0, "b.ma:2: warning: reference cycle: \"a.ma\" is already being read; not loaded\n",
         withSitePages({"a.ma.html", "a.ma.html_a.html", "a.ma.html_b-b.html"})},
        {"reference 50 levels deep",
         [] {
             // Writes 51 files, well past the limit of 32 levels, so that the chain is cut by the
             // limit and not by its own end.
             for (int depth = 0; depth <= 50; ++depth) writeFile("level" + std::to_string(depth) + ".ma", nested(depth));
         },
         "level0.ma", "out/", 0,
         "level32.ma:2: warning: reference \"level33.ma\" is nested deeper than 32 levels; not loaded\n",
         [] {
             std::vector<std::string> pages{"level0.ma.html"};
             std::string prefix;
             // The scene itself is depth 0, so 33 nodes get pages. The prefix grows after each
             // round: depth 0 gives level0.ma.html_level0.html, depth 2 gives
             // level0.ma.html_n-n-level2.html.
             for (int depth = 0; depth <= 32; ++depth, prefix += "n-") {
                 pages.push_back("level0.ma.html_" + prefix + "level" + std::to_string(depth) + ".html");
             }
             return withSitePages(pages);
         }()},
        {"node name with a slash",
         [] { writeFile("slash.ma", documented({"up/out", "kept"})); }, "slash.ma", "out/", 0,
         "slash.ma:2: warning: invalid node name \"up/out\" (letters, digits, '_' and ':' only); node not created\n",
         withSitePages({"slash.ma.html", "slash.ma.html_kept.html"})},
        {"node name with a backslash",
         [] { writeFile("backslash.ma", documented({"up\\out", "kept"})); }, "backslash.ma", "out/", 0,
         "backslash.ma:2: warning: invalid node name \"up\\out\" (letters, digits, '_' and ':' only); node not created\n",
         withSitePages({"backslash.ma.html", "backslash.ma.html_kept.html"})},
        {"node name of two dots",
         [] { writeFile("dots.ma", documented({"..", "kept"})); }, "dots.ma", "out/", 0,
         "dots.ma:2: warning: invalid node name \"..\" (letters, digits, '_' and ':' only); node not created\n",
         withSitePages({"dots.ma.html", "dots.ma.html_kept.html"})},
        {"a node name too long for a page file",
         [longName] { writeFile("long.ma", documented({longName, "kept"})); }, "long.ma", "out/", 1,
         "ERROR writing out/long.ma.html_" + longName + ".html: File name too long\n",
         withSitePages({"long.ma.html", "long.ma.html_kept.html"})},
        {"links standing at pages",
         [] {
             writeFile("ok.ma", documented({"a"}));
             writeFile("outside.txt", "keep\n");
             writeFile("hard.txt", "keep too\n");
             fs::create_directory("out");
             // Link targets are resolved from the folder that holds the link, hence the "../".
             // Writing through this one would overwrite outside.txt, and through the next would
             // create dangling.txt.
             fs::create_symlink("../outside.txt", "out/ok.ma.html");
             fs::create_symlink("../dangling.txt", "out/ok.ma.html_a.html");
             // A hard link is no symlink to detect: opening files.html for writing in place would
             // change hard.txt as well, as both names lead to the same file.
             fs::create_hard_link("hard.txt", "out/files.html");
         },
         "ok.ma", "out/", 0, "", withSitePages({"ok.ma.html", "ok.ma.html_a.html"}), 0, [] {},
         [](const ProgramResult&) {
             // Each link was replaced by its page; what it led to is as it was.
             EXPECT_EQ("keep\n", readFile("outside.txt"));
             EXPECT_EQ("keep too\n", readFile("hard.txt"));
             EXPECT_FALSE(fs::exists("dangling.txt"));
             for (const char* page : {"out/ok.ma.html", "out/ok.ma.html_a.html", "out/files.html"}) {
                 EXPECT_FALSE(fs::is_symlink(page)) << page;
                 // A count of 1 shows that the page is a file of its own, no longer sharing its
                 // data with hard.txt.
                 EXPECT_EQ(1u, fs::hard_link_count(page)) << page;
             }
         }},
        {"a pipe standing at a page",
         [] {
             // The pipe is neither replaced nor written to. It stays in the list of pages because
             // it still stands there, while node a's page is missing because a scene page that
             // cannot be opened takes its node pages with it.
             writeFile("ok.ma", documented({"a"}));
             fs::create_directory("out");
             ASSERT_EQ(0, mkfifo("out/ok.ma.html", 0644));
         },
         "ok.ma", "out/", 1, "ERROR writing out/ok.ma.html: not a regular file\n", withSitePages({"ok.ma.html"}),
         0, [] {}, [](const ProgramResult&) { EXPECT_TRUE(fs::is_fifo("out/ok.ma.html")); }},
        // The node page's error comes while the scene page is open: it must not land there.
        {"temporary files a killed run left",
         [] {
             writeFile("ok.ma", documented({"a"}));
             writeFile("out/.telvorin-0123456789ab.tmp", "<html>cut");
             writeFile("out/.telvorin-ba9876543210.tmp", "<html>being written");
             // Set back two hours so that this file counts as abandoned and is deleted. The other
             // one is fresh and may belong to a run still at work, so it must survive.
             fs::last_write_time("out/.telvorin-0123456789ab.tmp", fs::file_time_type::clock::now() - std::chrono::hours(2));
         },
         "ok.ma", "out/", 0, "", withSitePages({".telvorin-ba9876543210.tmp", "ok.ma.html", "ok.ma.html_a.html"}), 0,
         [] {},
         [](const ProgramResult&) { EXPECT_FALSE(fs::exists("out/.telvorin-0123456789ab.tmp")); }},
        {"standard error closed",
         [longName] { writeFile("warn.ma", documented({longName, "kept"})); }, "warn.ma", "out/", 1, "",
         withSitePages({"warn.ma.html", "warn.ma.html_kept.html"}), 0, [] {},
         [](const ProgramResult&) {
             // With descriptor 2 closed, a file opened next can be given that number, and a
             // message sent to standard error would then be written into a page. The failure
             // itself still shows in the exit status.
             for (const std::string& page : filesIn("out")) {
                 EXPECT_EQ(std::string::npos, readFile("out/" + page).find("ERROR")) << page;
             }
         },
         true},
        {"a FIFO as a scene", [] { ASSERT_EQ(0, mkfifo("fifo.ma", 0600)); }, "fifo.ma", "out/", 1,
         "fifo.ma: error: not a regular file\nERROR opening scene file fifo.ma\n", kSitePages},
        {"control bytes in a node name",
         [] { writeFile("esc.ma", documented({"a\x1b]0;owned\x07", "kept"})); }, "esc.ma", "out/", 0,
         "esc.ma:2: warning: invalid node name \"a\\x1B]0;owned\\x07\" (letters, digits, '_' and ':' only); node not "
         "created\n",
         withSitePages({"esc.ma.html", "esc.ma.html_kept.html"})},
        {"output directory missing", [] { writeFile("ok.ma", documented({"a"})); }, "ok.ma", "made/for/it/", 0, "",
         withSitePages({"ok.ma.html", "ok.ma.html_a.html"})},
        {"output path through a regular file",
         [] {
             // The path needs plain to be a folder, so creating the output directory fails, and
             // each page after it with the same reason.
             writeFile("ok.ma", documented({"a"}));
             writeFile("plain", "a file, not a folder\n");
         },
         "ok.ma", "plain/out/", 1,
         // The folder's own reason first; a scene page that cannot be opened takes its node
         // pages with it, unattempted.
         "ERROR writing plain/out/: Not a directory\n"
         "ERROR writing plain/out/ok.ma.html: Not a directory\n" +
             sitePageFailures("plain/out/", "Not a directory"),
         {}},
        {"output directory without write permission",
         [root] {
             writeFile("ok.ma", documented({"a"}));
             if (!root) {
                 fs::create_directory("locked");
                 // Read and enter are left so that the test can still list the folder; only
                 // creating files in it is refused.
                 fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
             }
         },
         "ok.ma", locked, 1,
         "ERROR writing " + locked + "ok.ma.html: " + lockedReason + "\n" + sitePageFailures(locked, lockedReason),
         {}, 0,
         [root] {
             if (!root) fs::permissions("locked", fs::perms::owner_all);
         }},
        {"disk full while writing pages",
         [] {
             MayaAsciiWriter file;
             // The 5000 letters push this node's page over the 4096-byte limit set at the end of
             // the row, which takes the place of a full disk. The scene page is expected to fail
             // as well, but the small node's page fits and is kept.
             file.node("transform", "big").notes("\\brief " + std::string(5000, 'w'));
             writeFile("full.ma", file.node("transform", "small").notes("\\brief kept").text());
         },
         "full.ma",
         "out/", 1, "ERROR writing out/full.ma.html_big.html: File too large\nERROR writing out/full.ma.html: File too large\n",
         withSitePages({"full.ma.html_small.html"}), 4096},
    };
}

// Adds nothing to the base class; it gives TEST_P a suite name to which the table is attached.
class BadInputs : public ::testing::TestWithParam<BadInput> {};

// Runs one row: makes its files, starts the host on them, compares what the run said and left
// behind, then calls the row's own check and restore. The comparisons in this body are EXPECT, not
// ASSERT, so that a mismatch does not skip restore.
TEST_P(BadInputs, FailOrSucceedAsStated) {
    const BadInput& row = GetParam();
    // Must come before makeFiles, whose relative paths are meant to land in this folder.
    ScratchFolder folder;
    row.makeFiles();
    // Taken after makeFiles so that the row's own input files are not mistaken for output of the
    // run.
    const std::set<std::string> before = filesUnder(folder.path());
    ProgramSurroundings surroundings;
    surroundings.fileSizeLimit = row.fileSizeLimit;
    surroundings.standardErrorClosed = row.standardErrorClosed;
    const ProgramResult run = finishProgram(startProgram(
        SCENEHOST_PATH, {"--load", TELVORIN_PLUGIN_PATH, "telvorin", "-od", row.outputDirectory, "-f", row.scene}, surroundings));
    EXPECT_EQ(row.exitStatus, run.exitStatus);
    EXPECT_EQ(row.messages, run.standardError);
    // Holds for failing rows as well: messages belong on standard error alone.
    EXPECT_EQ("", run.standardOutput);

    // Nothing outside the output directory; every page there complete or reported.
    const bool inScratch = row.outputDirectory[0] != '/';
    for (const std::string& file : filesUnder(folder.path())) {
        if (before.count(file) || !inScratch) continue;
        // Only the first folder of the output path is compared. For made/for/it/ that is made, so
        // the folders created on the way count as output too.
        EXPECT_EQ(0u, file.find(row.outputDirectory.substr(0, row.outputDirectory.find('/')))) << file;
    }
    // False when the output path leads outside the scratch folder or no folder could be made
    // there; such a row must expect no pages.
    if (inScratch && fs::is_directory(row.outputDirectory)) {
        EXPECT_EQ(row.pages, filesIn(row.outputDirectory));
        for (const std::string& page : filesIn(row.outputDirectory)) {
            if (page.compare(0, 10, ".telvorin-") == 0) continue;  // another run's, not a page
            const std::string path = row.outputDirectory + page;
            // Reading a pipe that nobody writes to would block the test, so it is passed over
            // before readFile.
            if (!fs::is_regular_file(path)) continue;  // what a row made stand there, refused
            EXPECT_TRUE(isComplete(page, readFile(path))) << path;
        }
    } else {
        EXPECT_TRUE(row.pages.empty());
    }
    // Before restore, so that the row sees the files just as the run left them.
    row.check(run);
    row.restore();
}

// Names each case after its row. GoogleTest accepts only letters, digits and underscores, so "not
// a scene file" becomes not_a_scene_file; two row names that differ in punctuation alone would
// clash.
INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::ValuesIn(badInputs()), [](const auto& testInfo) {
    std::string name;
    // The cast matters because isalnum is undefined for a negative char.
    for (const char c : std::string(testInfo.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// A scene of many documented nodes, for runs that write thousands of pages.
std::string pageHeavyScene() {
    MayaAsciiWriter file;
    for (int i = 0; i < 3000; ++i) file.node("transform", "n" + std::to_string(i)).notes("\\brief node " + std::to_string(i));
    return file.text();
}

// Every page in folder ends as its kind of page ends; temporary files of a run are no pages.
void expectEveryPageComplete(const fs::path& folder) {
    // Passing over temporary files here lets the tests that kill a run use the same check; a test
    // that wants none left must look for them itself.
    for (const std::string& page : filesIn(folder)) {
        if (page.compare(0, 10, ".telvorin-") == 0) continue;
        EXPECT_TRUE(isComplete(page, readFile(folder / page))) << page;
    }
}

// The paths are relative, so a test must have its ScratchFolder and heavy.ma in place before it
// starts this.
const std::vector<std::string> kHeavyRun{"--load", TELVORIN_PLUGIN_PATH, "telvorin", "-od", "out", "-f", "heavy.ma"};

// Killed at any moment, a run leaves every page as it was or complete.
TEST(BadSurroundings, RunsKilledAtAnyMomentLeaveOnlyCompletePages) {
    ScratchFolder folder;
    writeFile("heavy.ma", pageHeavyScene());
    // The delays are spread so that kills fall at different stages of the work. All five runs
    // write into the same folder, so a later one may be cut off while replacing pages an earlier
    // one left.
    for (int milliseconds : {20, 60, 120, 250, 400}) {
        SCOPED_TRACE(milliseconds);
        ProgramSurroundings surroundings;
        surroundings.killAfterMilliseconds = milliseconds;
        finishProgram(startProgram(SCENEHOST_PATH, kHeavyRun, surroundings));
        expectEveryPageComplete("out");
    }
}

// Ended by a signal that can be handled, a run removes its temporary files and still ends by
// that signal, as a shell expects.
TEST(BadSurroundings, RunsEndedBySignalsLeaveNoTemporaryFiles) {
    ScratchFolder folder;
    writeFile("heavy.ma", pageHeavyScene());
    for (const int ending : {SIGINT, SIGTERM, SIGHUP}) {
        // Two delays for each signal, to catch the run at an earlier and a later point.
        for (int milliseconds : {40, 150}) {
            SCOPED_TRACE(std::to_string(ending) + " after " + std::to_string(milliseconds) + " ms");
            ProgramSurroundings surroundings;
            surroundings.killAfterMilliseconds = milliseconds;
            surroundings.killSignal = ending;
            const int status = finishProgram(startProgram(SCENEHOST_PATH, kHeavyRun, surroundings)).exitStatus;
            // A shell reports death by a signal as 128 plus its number, so SIGINT (2) gives 130
            // and SIGTERM (15) gives 143. 0 is accepted too, because a fast run may be done before
            // the signal comes.
            EXPECT_TRUE(status == 128 + ending || status == 0) << status;
            // rfind from position 0 can match only at the start of the name, so this tests for the
            // prefix.
            for (const std::string& file : filesIn("out")) EXPECT_NE(0u, file.rfind(".telvorin-", 0)) << file;
            expectEveryPageComplete("out");
        }
    }
}

// A thousand-node child referenced 101 times: its pages stop at the scene's budget, not at a
// full disk, and the run says so.
TEST(BadSurroundings, PagesStopAtTheScenesBudget) {
    ScratchFolder folder;
    MayaAsciiWriter child;
    for (int i = 0; i < 1000; ++i) child.node("transform", "n" + std::to_string(i)).notes("\\brief kept");
    writeFile("child.ma", child.text());
    MayaAsciiWriter crowd;
    // Each reference gets its own namespace, c0 to c100, so the same thousand nodes become 101 *
    // 1000 = 101000 distinct ones, 1000 more than the budget.
    for (int i = 0; i < 101; ++i) crowd.reference("child.ma", "c" + std::to_string(i), "c" + std::to_string(i) + "RN");
    writeFile("crowd.ma", crowd.text());
    const ProgramResult run = runProgram(SCENEHOST_PATH, {"--load", TELVORIN_PLUGIN_PATH, "telvorin", "-od", "out", "-f", "crowd.ma"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("ERROR crowd.ma: 100000 node pages, a scene's most; its other nodes get no page or entry\n", run.standardError);
    // The budget counts node pages alone: the scene's page and the site's pages come on top and
    // are still written.
    EXPECT_EQ(100000u + 1 + kSitePages.size(), filesIn("out").size());
}

// Both runs are started before either is waited for, so they write pages of the same names into
// one folder at the same time. Neither may fail because of the other.
TEST(BadSurroundings, TwoRunsAtOnceIntoOneFolderLeaveCompletePages) {
    ScratchFolder folder;
    writeFile("heavy.ma", pageHeavyScene());
    const StartedProgram first = startProgram(SCENEHOST_PATH, kHeavyRun, {});
    const StartedProgram second = startProgram(SCENEHOST_PATH, kHeavyRun, {});
    EXPECT_EQ(0, finishProgram(first).exitStatus);
    EXPECT_EQ(0, finishProgram(second).exitStatus);
    // 3000 node pages and one scene page beside the site's. The exact count also shows that
    // neither run left a temporary file.
    EXPECT_EQ(3001u + kSitePages.size(), filesIn("out").size());
    expectEveryPageComplete("out");
}

// Each script is refused with one message that gives the reason, and the host ends with status 2,
// unlike the 1 of a run whose scene or page failed.
TEST(BadSurroundings, ScriptsThatAreNoFilesOrHoldOverlongLinesAreRefused) {
    ScratchFolder folder;
    // Nothing ever writes to this pipe, so a host that simply opened it for reading would hang
    // instead of reporting it.
    ASSERT_EQ(0, mkfifo("fifo.txt", 0600));
    fs::create_directory("folder.txt");
    // The second line has 2 * 1048576 = 2097152 characters, twice the limit of 1 MiB. It follows a
    // valid line so that the message must give the right line number, 2.
    writeFile("long.txt", "telvorin -od out\n" + std::string(2u << 20, 'x') + "\n");
    const std::vector<std::pair<std::string, std::string>> rows{
        {"fifo.txt", "fifo.txt: error: cannot open script: not a regular file\n"},
        {"folder.txt", "folder.txt: error: cannot open script: not a regular file\n"},
        {"missing.txt", "missing.txt: error: cannot open script: No such file or directory\n"},
        {"long.txt", "long.txt:2: error: line longer than 1 MiB\n"}};
    for (const auto& [script, message] : rows) {
        const ProgramResult run = runProgram(SCENEHOST_PATH, {"--load", TELVORIN_PLUGIN_PATH, "--script", script});
        EXPECT_EQ(2, run.exitStatus) << script;
        EXPECT_EQ(message, run.standardError);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above; Clang is asked through __has_feature. That test sits in an
// #if of its own because a preprocessor without __has_feature could not parse the call.
#define TELVORIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TELVORIN_SANITIZED 1
#endif
#endif

// Out of memory, a scene fails with its message, the run writes its site, and the next run of
// the session starts clean.
TEST(BadSurroundings, RunsOutOfMemoryFailAndLeaveNothingBehind) {
#ifdef TELVORIN_SANITIZED
    // Leaves the test at once; the code below is still compiled in such a build but not run.
    GTEST_SKIP() << "the sanitizers stop the program at an allocation that fails";
#endif
    ScratchFolder folder;
    MayaAsciiWriter big;
    // 40 notes of 8 MiB make 320 MiB of text, more than the 192 MiB of address space the program
    // is given below, so the scene can never be held whole.
    for (int i = 0; i < 40; ++i) big.node("transform", "n" + std::to_string(i)).notes(std::string(8u << 20, 'x'));
    writeFile("big.ma", big.text());
    // Both commands run in one host session. The second names no scene, so anything about big.ma
    // in its output could only have been carried over from the first.
    writeFile("script.txt", "telvorin -od out -f big.ma\ntelvorin -od next\n");
    ProgramSurroundings surroundings;
    // Set through the surroundings so that it binds the started program and not this test, which
    // needs more than that for the scene text.
    surroundings.addressSpaceLimit = std::uint64_t(192) << 20;
    const ProgramResult run =
        finishProgram(startProgram(SCENEHOST_PATH, {"--load", TELVORIN_PLUGIN_PATH, "--script", "script.txt"}, surroundings));
    // The failure of the first command decides the status, even though another command follows it.
    EXPECT_EQ(1, run.exitStatus);
    // Whether the reader or the survey meets it, the scene is named and the site is written.
    EXPECT_TRUE(run.standardError == "big.ma: error: out of memory while reading\nERROR opening scene file big.ma\n" ||
                run.standardError == "ERROR out of memory while documenting big.ma\n")
        << run.standardError;
    EXPECT_TRUE(fs::exists("out/index.html"));
    // The second run's list of files must not mention the scene that failed, or its record
    // outlived the first run.
    EXPECT_EQ(std::string::npos, readFile("next/files.html").find("big.ma"));
}

}  // namespace
