// The telvorin command's argument pass and run, through the real plug-in module loaded by
// the real host library: where pages land, what status and messages come back.

#include "HostPlugins.h"
#include "TestSupport.h"

#include <csignal>
#include <regex>

namespace {

using namespace testing_support;

// The scene paths files.html lists, in order.
std::vector<std::string> listedScenes(const fs::path& filesPage) {
    const std::string page = readFile(filesPage);
    // Only the heading's link text is captured, not its href, and it is returned undecoded. That
    // lets the table compare against paths exactly as they were passed, such as dir/x.mb.
    static const std::regex entry("<h2><center><a href=\"[^\"]*\">([^<]*)</a></h2></center>");
    std::vector<std::string> scenes;
    for (auto match = std::sregex_iterator(page.begin(), page.end(), entry); match != std::sregex_iterator(); ++match) {
        scenes.push_back((*match)[1]);
    }
    return scenes;
}


// One row of the table: an argument list and everything its run must leave behind. The label also
// becomes the test's name, so it must be unique and made of letters, digits or underscores.
struct ArgumentCase {
    const char* label;
    std::vector<std::string> arguments;
    bool succeeds;
    // Compared with all captured messages as one string, so an empty value demands a silent run.
    std::string messages;
    // Where the three site pages land; ignored for a run that must write nothing.
    std::string pageFolder;
    // Compared as a whole, order and repeats included; empty means files.html must list no scene.
    std::vector<std::string> listed;
    // GoogleTest finds this by its name when it describes a parameter; without it a failing row
    // would be shown as raw bytes.
    friend void PrintTo(const ArgumentCase& row, std::ostream* out) { *out << row.label; }
};

// Members are destroyed in reverse order, so the plug-in goes first, while the scenes, the message
// capture and the scratch folder it worked with still exist.
class ArgumentPass : public ::testing::TestWithParam<ArgumentCase> {
protected:
    ScratchFolder folder;
    CapturedMessages messages;
    TestScenes scenes;
    LoadedPlugin plugin;
};

TEST_P(ArgumentPass, PagesStatusAndMessages) {
    const ArgumentCase& row = GetParam();
    // These three are the scenes that can be opened. A row naming another one, such as missing.ma,
    // gets "no such test scene".
    for (const char* path : {"a.ma", "x.ma", "dir/x.mb"}) scenes.add(path, [](host::Scene&) {});

    EXPECT_EQ(row.succeeds, runTelvorin(row.arguments));
    EXPECT_EQ(row.messages, messages.joined());
    // A dash marks a run that must fail before writing. Nothing at all may be in the scratch
    // folder, and there are no pages left to look at.
    if (row.pageFolder == "-") {
        EXPECT_TRUE(filesIn(folder.path()).empty());
        return;
    }
    const fs::path pages = folder.path() / row.pageFolder;
    // Presence is enough here, since rows with scenes may have further pages in the same folder.
    for (const std::string& page : kSitePages) EXPECT_TRUE(fs::is_regular_file(pages / page)) << page;
    EXPECT_EQ(row.listed, listedScenes(pages / "files.html"));
}

// Rows whose argument list is refused expect exactly this line and no pages, whichever argument
// was at fault.
const std::string kArgumentError = "ERROR specifying arguments\n";

// A flag takes the next argument whatever it looks like. In {"-f", "-od", "out"} the scene value
// is "-od", which lacks a scene ending and is dropped; "out" is then a stray argument, so the
// pages land in the current folder and list nothing. A scene that fails to open differs from a
// refused list: the run fails, yet the pages are written with the remaining scenes.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentPass,
    ::testing::Values(
        ArgumentCase{"NoArguments", {}, true, "", ".", {}},
        ArgumentCase{"SceneFlagLast", {"-f", "a.ma", "-f"}, false, kArgumentError, "-", {}},
        ArgumentCase{"OutputFlagLast", {"-od"}, false, kArgumentError, "-", {}},
        ArgumentCase{"SlashAppended", {"-od", "docs"}, true, "", "docs", {}},
        ArgumentCase{"SlashKept", {"-od", "docs/"}, true, "", "docs", {}},
        ArgumentCase{"BackslashGetsSlash", {"-od", "w\\"}, true, "", "w\\", {}},
        ArgumentCase{"LastOutputWins", {"-od", "a", "-od", "b"}, true, "", "b", {}},
        ArgumentCase{"UnknownFlagAndItsValueSkipped", {"-x", "foo", "-f", "a.ma"}, true, "", ".", {"a.ma"}},
        ArgumentCase{"FlagsAreCaseSensitive", {"-F", "a.ma"}, true, "", ".", {}},
        ArgumentCase{"FlagsAreWholeArguments", {"-fa.ma"}, true, "", ".", {}},
        ArgumentCase{"OnlyLowerCaseMaAndMb",
                     {"-f", "a.MA", "-f", "a.mab", "-f", "ma", "-f", "x.ma", "-f", "dir/x.mb"},
                     true, "", ".", {"x.ma", "dir/x.mb"}},
        ArgumentCase{"WholeListReadBeforeScenes", {"-f", "a.ma", "-od", "out"}, true, "", "out", {"a.ma"}},
        ArgumentCase{"EmptyOutputIsCurrentFolder", {"-od", "", "-f", "a.ma"}, true, "", ".", {"a.ma"}},
        ArgumentCase{"EmptySceneSkipped", {"-f", ""}, true, "", ".", {}},
        ArgumentCase{"ValueThatLooksLikeAFlag", {"-od", "-f", "a.ma"}, true, "", "-f", {}},
        ArgumentCase{"SceneValueThatLooksLikeAFlag", {"-f", "-od", "out"}, true, "", ".", {}},
        ArgumentCase{"SameSceneTwice", {"-f", "a.ma", "-f", "./a.ma"}, true, "./a.ma: warning: given again; the scene is documented once\n", ".", {"a.ma"}},
        ArgumentCase{"ShardValueNotKOfN", {"-shard", "3/2", "-f", "a.ma"}, false, kArgumentError, "-", {}},
        ArgumentCase{"ShardWithReport", {"-shard", "1/2", "-json", "r.json", "-f", "a.ma"}, false, kArgumentError, "-", {}},
        ArgumentCase{"MissingOutputFolderIsMade", {"-od", "deep/er/docs"}, true, "", "deep/er/docs", {}},
        ArgumentCase{"SceneThatCannotBeOpenedIsDropped",
                     {"-f", "a.ma", "-f", "missing.ma", "-f", "x.ma"}, false,
                     "missing.ma: error: no such test scene\nERROR opening scene file missing.ma\n", ".",
                     {"a.ma", "x.ma"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Unlike ArgumentPass, this fixture holds no plug-in, because its tests choose for themselves when
// the module is loaded and unloaded.
class CommandRun : public ::testing::Test {
protected:
    ScratchFolder folder;
    CapturedMessages messages;
    TestScenes scenes;
};

TEST_F(CommandRun, OutputFolderOutlivesRunsAndCommandObjects) {
    LoadedPlugin plugin;
    ASSERT_TRUE(runTelvorin({"-od", "out"}));
    // With the first run's pages gone, whatever is in out/ afterwards must come from the second
    // run, which was given no folder.
    fs::remove_all("out");
    ASSERT_TRUE(runTelvorin({}));
    EXPECT_EQ(kSitePages, filesIn("out"));
    EXPECT_FALSE(fs::exists("index.html"));
}

TEST_F(CommandRun, OutputFolderOfAFailedArgumentPassStays) {
    LoadedPlugin plugin;
    // The folder is read before the trailing -f is found to lack its value. The run writes
    // nothing, but the next one still uses out/.
    EXPECT_FALSE(runTelvorin({"-od", "out", "-f"}));
    EXPECT_FALSE(fs::exists("out"));
    ASSERT_TRUE(runTelvorin({}));
    EXPECT_EQ(kSitePages, filesIn("out"));
}

// While loaded, the plug-in handles the signals that end a run (to remove its temporary
// files); unloaded, it gives them back, so that no signal jumps into the unloaded module.
TEST_F(CommandRun, UnloadingGivesTheEndingSignalsBack) {
    {
        LoadedPlugin plugin;
        ASSERT_TRUE(runTelvorin({"-od", "out"}));
        // std::signal reveals the current handler only by replacing it, so the handler is put back
        // below. Otherwise unloading would start from the default action and the last check would
        // prove nothing.
        const auto handler = std::signal(SIGTERM, SIG_DFL);
        EXPECT_NE(SIG_DFL, handler);
        std::signal(SIGTERM, handler);
    }
    EXPECT_EQ(SIG_DFL, std::signal(SIGTERM, SIG_DFL));
}

TEST_F(CommandRun, UnloadingReleasesTheOutputFolder) {
    {
        LoadedPlugin plugin;
        ASSERT_TRUE(runTelvorin({"-od", "out"}));
    }
    // A reloaded plug-in starts again from the current folder. Removing out/ lets the exact
    // listing of "." show that the second run made nothing there but the site pages.
    fs::remove_all("out");
    LoadedPlugin reloaded;
    ASSERT_TRUE(runTelvorin({}));
    EXPECT_EQ(kSitePages, filesIn("."));
}

TEST_F(CommandRun, PageThatCannotBeWrittenIsReportedAndTheOthersAreWritten) {
    LoadedPlugin plugin;
    // A folder standing where the page should go makes the write fail even for root, whom file
    // permissions would not stop.
    fs::create_directories("out/files.html");
    EXPECT_FALSE(runTelvorin({"-od", "out"}));
    EXPECT_EQ("ERROR writing out/files.html: Is a directory\n", messages.joined());
    EXPECT_TRUE(fs::is_regular_file("out/index.html"));
    EXPECT_TRUE(fs::is_regular_file("out/todo.html"));
}

TEST_F(CommandRun, OutputFolderThatCannotBeMadeReportsEveryPage) {
    LoadedPlugin plugin;
    // A regular file cannot be a parent folder, so making out/ fails. One message is expected for
    // the folder, then one for each site page.
    writeFile("blocker", "a regular file");
    EXPECT_FALSE(runTelvorin({"-od", "blocker/out"}));
    EXPECT_EQ("ERROR writing blocker/out/: Not a directory\n" + sitePageFailures("blocker/out/", "Not a directory"), messages.joined());
}

TEST_F(CommandRun, RefusedRegistrationIsReportedAndItsStatusReturned) {
    // A second copy of the module registers the name first, so the host refuses the original.
    fs::copy_file(TELVORIN_PLUGIN_PATH, "other.so");
    ASSERT_TRUE(host::loadPlugin((folder.path() / "other.so").string()));
    const MStatus status = host::loadPlugin(TELVORIN_PLUGIN_PATH);
    EXPECT_FALSE(status);
    EXPECT_EQ(std::string(TELVORIN_PLUGIN_PATH) + ": initializePlugin failed", host::describe(status));
    EXPECT_EQ("registerCommand: command \"telvorin\" is already registered by plug-in \"other\"\n",
              messages.joined());
    // The refused load must leave the first module's registration alone: the command still exists,
    // and it disappears only when "other", named after its file without the extension, is
    // unloaded.
    EXPECT_TRUE(host::isCommand("telvorin"));
    EXPECT_TRUE(host::unloadPlugin("other"));
    EXPECT_FALSE(host::isCommand("telvorin"));
}

}  // namespace
