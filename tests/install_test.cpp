// The installed tree as a user gets it: installed with cmake --install into a prefix, moved to
// another, and run from there on the examples, it writes the expected pages.

#include "TestSupport.h"

namespace {

using namespace testing_support;

TEST(Install, MovedTreeRunsAndWritesTheExpectedPages) {
    ScratchFolder folder;
    const ProgramResult install = runProgram(CMAKE_COMMAND, {"--install", TELVORIN_BUILD_DIR, "--prefix", "first"});
    ASSERT_EQ(0, install.exitStatus) << install.standardError;
    for (const char* file : {"bin/telvorin", "bin/scenehost", "lib/telvorin/plugins/telvorin.so", "lib/telvorin/libOpenMaya.so",
                             "share/man/man1/telvorin.1.gz", "share/doc/telvorin/LICENSE", "share/doc/telvorin/copyright",
                             "share/doc/telvorin/report.schema.json", "share/doc/telvorin/telvorin-problem-matcher.json"}) {
        EXPECT_TRUE(fs::exists(fs::path("first") / file)) << file;
    }
    fs::rename("first", "moved");

    copyExamples(folder.path());
    const ProgramResult run = runProgram((folder.path() / "moved" / "bin" / "telvorin").string(),
                                         {"-q", "-o", "site", "-f", "examples/ship.ma", "-f", "examples/crate.ma", "-f", "examples/dock.mb"});
    EXPECT_EQ(0, run.exitStatus) << run.standardError;
    EXPECT_EQ("", run.standardError);
    expectSameFiles(fs::path(TELVORIN_SOURCE_DIR) / "tests" / "expected" / "examples", "site");

    // Without its plug-in the program names every place it looked at.
    fs::remove("moved/lib/telvorin/plugins/telvorin.so");
    const ProgramResult missing = runProgram((folder.path() / "moved" / "bin" / "telvorin").string(), {"examples"});
    EXPECT_EQ(2, missing.exitStatus);
    EXPECT_NE(std::string::npos, missing.standardError.find("moved/lib/telvorin/plugins/telvorin.so")) << missing.standardError;
    EXPECT_NE(std::string::npos, missing.standardError.find("moved/plugins/telvorin.so")) << missing.standardError;
}

}  // namespace
