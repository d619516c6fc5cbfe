// The host programs as a user runs them: exit statuses, messages, help, scripts.

#include "TestSupport.h"

namespace {

using namespace testing_support;

const std::vector<std::string> kSitePages{"files.html", "index.html", "todo.html"};

class Programs : public ::testing::Test {
protected:
    ScratchFolder folder;
};

TEST_F(Programs, SceneHostRunsOneCommand) {
    const ProgramResult run = runProgram(SCENEHOST_PATH, {"--load", TELVORIN_PLUGIN_PATH, "telvorin", "-od", "my docs"});
    EXPECT_EQ(0, run.exitStatus) << run.standardError;
    EXPECT_EQ("", run.standardOutput + run.standardError);
    EXPECT_EQ(kSitePages, filesIn("my docs"));
}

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
        EXPECT_EQ(row.exitStatus, run.exitStatus) << row.standardError;
        EXPECT_EQ(row.standardError, run.standardError);
    }
    EXPECT_TRUE(filesIn(".").empty());
}

TEST_F(Programs, ScriptKeepsStateBetweenRuns) {
    const std::string script = "// two runs in one session\n"
                               "loadPlugin \"" + std::string(TELVORIN_PLUGIN_PATH) + "\"\n"
                               "telvorin -od \"my docs\"   // the folder stays for the next run\n"
                               "\n"
                               "telvorin -f\n"
                               "telvorin\n";
    writeFile("session.txt", script);
    const ProgramResult run = runProgram(SCENEHOST_PATH, {"--script", "session.txt"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("ERROR specifying arguments\n", run.standardError);
    EXPECT_EQ(kSitePages, filesIn("my docs"));
    EXPECT_FALSE(fs::exists("index.html"));
}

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
        {"telvorin \"-od\n", "<stdin>:1: error: unterminated string\n"},
    };
    for (const Case& row : cases) {
        const ProgramResult run = runProgram(SCENEHOST_PATH, {"--script", "-"}, row.script);
        EXPECT_EQ(2, run.exitStatus) << row.script;
        EXPECT_EQ(row.standardError, run.standardError);
    }
    EXPECT_TRUE(filesIn(".").empty());
}

TEST_F(Programs, HelpPrintsUsageAndWritesNothing) {
    for (const char* program : {SCENEHOST_PATH, TELVORIN_PROGRAM_PATH}) {
        for (const char* flag : {"--help", "-h"}) {
            const ProgramResult run = runProgram(program, {flag});
            EXPECT_EQ(0, run.exitStatus);
            EXPECT_EQ(0u, run.standardOutput.find("usage: ")) << program << " " << flag;
            EXPECT_EQ("", run.standardError);
        }
    }
    EXPECT_TRUE(filesIn(".").empty());
}

TEST_F(Programs, TelvorinPassesEveryOtherArgumentListToTheCommand) {
    const ProgramResult empty = runProgram(TELVORIN_PROGRAM_PATH, {});
    EXPECT_EQ(0, empty.exitStatus) << empty.standardError;
    EXPECT_EQ(kSitePages, filesIn("."));

    const ProgramResult helpAsValue = runProgram(TELVORIN_PROGRAM_PATH, {"-od", "--help"});
    EXPECT_EQ(0, helpAsValue.exitStatus);
    EXPECT_EQ(kSitePages, filesIn("--help"));

    const ProgramResult missing = runProgram(TELVORIN_PROGRAM_PATH, {"-od", "out", "-f", "missing.ma"});
    EXPECT_EQ(1, missing.exitStatus);
    EXPECT_EQ("missing.ma: error: cannot open: No such file or directory\nERROR opening scene file missing.ma\n",
              missing.standardError);
    EXPECT_EQ(kSitePages, filesIn("out"));
}

}  // namespace
