// The run's records: ordered, unique by key, first entry wins, and emptied after a run; and
// the rules the plug-in's side keeps beside the host's own copies.

#include "HostMessages.h"
#include "RunLog.h"
#include "Survey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace telvorin {
namespace {

NodeNotes notesNamed(const std::string& name, const std::string& brief = "") {
    NodeNotes notes;
    notes.name = name;
    notes.brief = brief;
    return notes;
}

std::vector<std::string> nodeNames(const SceneRecord& record) {
    std::vector<std::string> names;
    for (const NodeNotes& node : record.nodes) names.push_back(node.name);
    return names;
}

// A scene's normal path is the library's lexical normal form of it made absolute, whether the
// path is one of the plain ones told at a glance or one the library takes apart.
TEST(NormalScenePath, IsTheLexicalNormalFormOfTheAbsolutePath) {
    const std::vector<std::string> paths{"a.ma", "lib/chair/model.ma", "/lib/chair/model.ma", "./a.ma", "lib/./a.ma",
                                         "lib/../a.ma", "../a.ma", "lib//a.ma", "//lib/a.ma", "lib/", "lib/.", "lib/..",
                                         ".", "..", ".hidden/a.ma", "..x/a.ma", "x../a.ma", ".../a.ma", "lib/a.ma/",
                                         "a\\b.ma", "c:/a.ma", "/", ""};
    for (const std::string folder : {"/work/shots", "/", "", "/work/./shots", "/work/shots/", "relative/folder"}) {
        for (const std::string& path : paths) {
            SCOPED_TRACE("\"" + path + "\" in \"" + folder + "\"");
            const std::filesystem::path given = std::filesystem::u8path(path);
            const std::filesystem::path absolute = given.is_absolute() || folder.empty() ? given : std::filesystem::u8path(folder) / given;
            EXPECT_EQ(absolute.lexically_normal().generic_u8string(), normalScenePath(path, folder));
        }
    }
}

TEST(SceneRecord, StartsEmpty) {
    SceneRecord record;
    EXPECT_TRUE(record.nodes.empty() && record.textures.empty() && record.references.empty());
    EXPECT_TRUE(record.scenePath.empty() && record.pagePath.empty());
    EXPECT_EQ(0u, record.meshCount + record.surfaceCount + record.materialCount + record.lightCount);
}

TEST(SceneRecord, NodesAreOrderedByUnsignedBytesAndTheFirstOfANameStays) {
    SceneRecord record;
    for (const char* name : {"a", "B", "ab", "\xe9t\xe9", "_x"}) record.insertNode(notesNamed(name));
    record.insertNode(notesNamed("pCube1", "first "));
    record.insertNode(notesNamed("pCube1", "second "));
    EXPECT_EQ((std::vector<std::string>{"B", "_x", "a", "ab", "pCube1", "\xe9t\xe9"}), nodeNames(record));
    EXPECT_EQ("first ", record.nodes.find(notesNamed("pCube1"))->brief);
}

TEST(SceneRecord, TexturesKeepTheirFirstFileNameAndReferencesCollapse) {
    SceneRecord record;
    record.insertTexture("wood", "wood.png");
    record.insertTexture("wood", "other.png");
    record.insertTexture("brick", "");
    record.insertReference("z/ref.ma");
    record.insertReference("A/ref.ma");
    record.insertReference("z/ref.ma");
    EXPECT_EQ((std::map<std::string, std::string>{{"brick", ""}, {"wood", "wood.png"}}), record.textures);
    EXPECT_EQ((std::set<std::string>{"A/ref.ma", "z/ref.ma"}), record.references);
}

// The plug-in cannot call the host's code, so it shows control bytes in its own messages
// itself: both must show every text alike, or a scene could drive a terminal through one.
TEST(ControlBytes, ShownAsTheHostShowsThem) {
    for (const std::string& text : {std::string("plain"), std::string("a\tb\rc\x1b[2Jd"), std::string("\x7f\x01 x"),
                                   std::string("\xe3\x82\xb7 utf-8"), std::string("nul \0 in", 9), std::string()}) {
        EXPECT_EQ(host::withControlBytesShown(text), controlBytesShown(text)) << text;
    }
    EXPECT_EQ("a\\x09b", controlBytesShown("a\tb"));
}

}  // namespace
}  // namespace telvorin
