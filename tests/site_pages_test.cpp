// The three site pages, byte for byte, written by the real plug-in module.

#include "TestSupport.h"

namespace {

using namespace testing_support;

const fs::path kExpected = fs::path(TELVORIN_SOURCE_DIR) / "tests" / "expected" / "site";


class SitePages : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the plug-in is unloaded while the message sink is
    // still in place, and the folder goes last.
    ScratchFolder folder;
    CapturedMessages messages;
    TestScenes scenes;
    LoadedPlugin plugin;
};

TEST_F(SitePages, EmptyRun) {
    ASSERT_TRUE(runTelvorin({"-od", "site"}));
    expectSameFiles(kExpected / "empty", "site");
    EXPECT_EQ("", messages.joined());
}

TEST_F(SitePages, TwoScenes) {
    scenes.add("D:/s/a.mb", [](host::Scene&) {});
    // The backslash, space and angle brackets make the pages show a name that cannot stand
    // unescaped in HTML or a link.
    scenes.add("shots\\b <1>.ma", [](host::Scene&) {});
    ASSERT_TRUE(runTelvorin({"-od", "site/", "-f", "D:/s/a.mb", "-f", "shots\\b <1>.ma"}));
    expectSameFiles(kExpected / "two_scenes", "site");
}

}  // namespace
