// Scenes read ahead on other threads: every run gives the pages, report and messages of a
// run that reads each scene as it is opened.

#include "MayaAsciiWriter.h"
#include "MayaBinaryWriter.h"
#include "MayaFiles.h"
#include "ReaderRegistry.h"
#include "SceneReadAhead.h"
#include "TestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// A scene of one documented node named after the scene, referencing the files given.
std::string sceneText(const std::string& name, const std::vector<std::string>& references = {}) {
    scenewriter::MayaAsciiWriter writer;
    for (std::size_t i = 0; i < references.size(); ++i) {
        writer.reference(references[i], "ref" + std::to_string(i), "ref" + std::to_string(i) + "RN");
    }
    writer.node("transform", name).notes("\\brief " + name + ".\n\\todo Look at " + name + ".");
    writer.node("mesh", name + "Shape", name);
    return writer.text();
}

void writeScene(const fs::path& path, const std::string& name, const std::vector<std::string>& references = {}) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    writeFile(path, sceneText(name, references));
}

// One list of scenes: how the scratch folder is made, and the scene arguments.
struct ReadAheadCase {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> scenes;
};

void PrintTo(const ReadAheadCase& row, std::ostream* out) { *out << row.name; }

const std::vector<ReadAheadCase>& readAheadCases() {
    static const std::vector<ReadAheadCase> cases{
        {"Examples", [] { copyExamples("."); }, {"examples"}},
        {"Failures",
         [] {
             writeScene("a.ma", "alpha");
             writeFile("broken.ma", "//Maya ASCII 2024 scene\ncreateNode transform -n \"cut");
             writeFile("notes.txt", "not a scene");
             writeFile("binary.mb", "FOR4 not really");
             writeScene("z.ma", "omega");
             fs::create_directory("folder.ma");
         },
         {"a.ma", "gone.ma", "broken.ma", "-f", "notes.txt", "binary.mb", "-f", "folder.ma", "z.ma"}},
        {"References",
         [] {
             writeScene("assets/prop.ma", "prop");
             writeScene("one.ma", "one", {"assets/prop.ma"});
             writeScene("two.ma", "two", {"assets/prop.ma", "assets/missing.ma"});
             writeScene("three.ma", "three", {"three.ma"});
         },
         {"one.ma", "two.ma", "three.ma"}},
        {"Duplicates",
         [] {
             writeScene("a/shot.ma", "first");
             writeScene("b/shot.ma", "second");
             writeScene("c.ma", "c");
         },
         {"-f", "a/shot.ma", "-f", "c.ma", "-f", "a/shot.ma", "-f", "b/shot.ma", "-f", "c.ma"}},
        {"ManyScenes",
         [] {
             for (int i = 0; i < 40; ++i) writeScene("many/s" + std::to_string(100 + i) + ".ma", "n" + std::to_string(i));
         },
         {"many"}},
    };
    return cases;
}

// A run into out/ with out.json, moved to NAME/ and NAME.json; its status and standard error.
ProgramResult runInto(const std::string& name, const std::string& jobs, const std::vector<std::string>& scenes) {
    std::vector<std::string> arguments{"--jobs", jobs, "--progress", "--check", "-o", "out", "--json", "out.json"};
    arguments.insert(arguments.end(), scenes.begin(), scenes.end());
    ProgramResult run = runProgram(TELVORIN_PROGRAM_PATH, arguments);
    run.standardError = timeMasked(run.standardError);
    fs::rename("out", name);
    fs::rename("out.json", name + ".json");
    return run;
}

class ReadAhead : public ::testing::TestWithParam<ReadAheadCase> {
protected:
    ScratchFolder folder;
};

TEST_P(ReadAhead, GivesTheRunOfOneJob) {
    const ReadAheadCase& row = GetParam();
    row.prepare();
    const ProgramResult one = runInto("one", "1", row.scenes);
    for (const std::string jobs : {"2", "8"}) {
        SCOPED_TRACE("--jobs " + jobs);
        const ProgramResult many = runInto("many" + jobs, jobs, row.scenes);
        EXPECT_EQ(one.exitStatus, many.exitStatus);
        EXPECT_EQ(one.standardError, many.standardError);
        EXPECT_EQ(readFile("one.json"), readFile("many" + jobs + ".json"));
        expectSameFiles("one", "many" + jobs);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadAhead, ::testing::ValuesIn(readAheadCases()),
                         [](const ::testing::TestParamInfo<ReadAheadCase>& row) { return std::string(row.param.name); });

TEST(ReadAheadRun, SeesASceneChangedSinceTheLastRun) {
    ScratchFolder folder;
    writeScene("a.ma", "before");
    writeScene("b.ma", "other");
    const ProgramResult first = runInto("first", "8", {"a.ma", "b.ma"});
    writeScene("a.ma", "after");
    const ProgramResult one = runInto("one", "1", {"a.ma", "b.ma"});
    const ProgramResult many = runInto("many", "8", {"a.ma", "b.ma"});
    EXPECT_EQ(one.standardError, many.standardError);
    EXPECT_EQ(readFile("one.json"), readFile("many.json"));
    expectSameFiles("one", "many");
    EXPECT_NE(readFile("first/a.ma.html"), readFile("many/a.ma.html"));
    EXPECT_NE(std::string::npos, readFile("many/a.ma.html").find("after"));
}

// A scene that cannot be opened shows its messages between the progress lines of the
// scenes around it, and the run goes on to the next.
TEST(ReadAheadRun, ShowsAFailedSceneInItsPlace) {
    ScratchFolder folder;
    writeScene("a.ma", "alpha");
    writeFile("b.ma", "//Maya ASCII 2024 scene\ncreateNode transform -n \"cut");
    writeScene("c.ma", "gamma");
    const ProgramResult run = runInto("out8", "8", {"a.ma", "b.ma", "c.ma"});
    EXPECT_EQ(1, run.exitStatus);
    const std::string error = run.standardError;
    const std::size_t failed = error.find("b.ma:2: error:");
    ASSERT_NE(std::string::npos, failed) << error;
    EXPECT_LT(error.find("[2/3] b.ma"), failed) << error;
    EXPECT_LT(failed, error.find("ERROR opening scene file b.ma")) << error;
    EXPECT_LT(error.find("ERROR opening scene file b.ma"), error.find("[3/3] c.ma")) << error;
    EXPECT_TRUE(fs::exists("out8/c.ma.html"));
}

// In the host: the list is opened in order whatever the budget, an open of a path not next
// in the list is read as without read-ahead, and scenes never opened are dropped.
TEST(ReadAheadHost, OpensEveryScenePastItsBudgetInOrder) {
    ScratchFolder folder;
    host::registerBuiltinReaders();
    CapturedMessages messages;
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back("s" + std::to_string(i) + (i % 2 ? ".mb" : ".ma"));
        const std::string name = "node" + std::to_string(i);
        if (i % 2) {
            scenewriter::MayaBinaryWriter binary(scenewriter::MayaBinaryWriter::Variant::Iff64);
            binary.node("XFRM", name).notes("\\brief b").end();
            writeFile(paths.back(), binary.bytes());
        } else {
            writeScene(paths.back(), name);
        }
    }
    writeScene("elsewhere.ma", "elsewhere");
    {
        // A budget of one byte: past the next scene, none is read while one waits to be opened.
        host::ScenesReadAhead readAhead(paths, 4, 1);
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(host::openScene(paths[i]));
            EXPECT_EQ(paths[i], host::currentScene()->file());
            EXPECT_NE(host::kNoNode, host::currentScene()->findNode("node" + std::to_string(i)));
            if (i == 5) {
                ASSERT_TRUE(host::openScene("elsewhere.ma"));
                EXPECT_NE(host::kNoNode, host::currentScene()->findNode("elsewhere"));
            }
        }
    }
    EXPECT_EQ("", messages.joined());
    host::unregisterReader(".ma");
    host::unregisterReader(".mb");
}

}  // namespace
