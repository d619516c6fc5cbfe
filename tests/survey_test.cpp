// The notes parser and the scene survey, over scenes built in the host's memory and read
// through the SDK surface.

#include "Site.h"
#include "Survey.h"
#include "TestSupport.h"

#include <maya/MItDependencyNodes.h>

#include <deque>

namespace telvorin {
namespace {

using namespace testing_support;

// Makes scene current for the test's duration.
struct CurrentScene {
    // The scene is taken by value and moved on, so a caller that still needs its pointer passes a
    // copy, as the tests here do when they go on to use theirs.
    explicit CurrentScene(std::shared_ptr<host::Scene> scene) { host::setCurrentScene(std::move(scene)); }
    // Leaves no scene current instead of bringing back an earlier one, so two of these must not
    // overlap.
    ~CurrentScene() { host::setCurrentScene(nullptr); }
};

// The node is the index that createNode returned. The attribute is added, not looked up, so call
// this once for a node.
void addNotes(host::Scene& scene, std::size_t node, const std::string& text) {
    scene.node(node).addAttribute("notes", "nts", host::AttributeKind::String).text = text;
}

// One row of the table. The text is a std::string, not a C string, so that a row can hold a zero
// byte in its middle.
struct NotesCase {
    const char* label;
    std::string text;
    // author, date, todo, brief, notes, requirements
    std::vector<std::string> sections;
    // GoogleTest finds this by argument lookup and shows the label in place of the row's raw
    // bytes.
    friend void PrintTo(const NotesCase& row, std::ostream* out) { *out << row.label; }
};

class NotesParser : public ::testing::TestWithParam<NotesCase> {};

// The scene has to be current before the iterator is made, as its first item is the node whose
// notes are read.
TEST_P(NotesParser, SplitsIntoSections) {
    const NotesCase& row = GetParam();
    auto scene = std::make_shared<host::Scene>();
    addNotes(*scene, scene->createNode("rig:ctl", "transform"), row.text);
    CurrentScene current(scene);
    SceneRecord record;
    collectNodeNotes(record, MItDependencyNodes().item());
    ASSERT_EQ(1u, record.nodes.size());
    const NodeNotes& notes = *record.nodes.begin();
    EXPECT_EQ("rig:ctl", notes.name);
    EXPECT_EQ("transform", notes.typeName);
    // Comparing all six sections as one vector shows every one of them when a row fails. The order
    // must stay that of the row's sections.
    EXPECT_EQ(row.sections, (std::vector<std::string>{notes.author, notes.date, notes.todo, notes.brief, notes.notes,
                                                      notes.requirements}));
}

// Each word comes out followed by one space, and words before the first tag go to the brief. In
// WorkedExample "Main rig." starts the brief, the author and to-do tags switch away, and the later
// brief tag adds to it, giving "Main rig. (lod 0) ". Only space, tab and newline separate words,
// and a tag counts only as a whole word, so one with a colon, a full stop or a carriage return
// attached stays text. The labels become test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, NotesParser,
    ::testing::Values(
        NotesCase{"WorkedExample", "Main rig.\n\\author rig team\n\\todo fix knees\n\\brief  (lod 0)",
                  {"rig team ", "", "fix knees ", "Main rig. (lod 0) ", "", ""}},
        NotesCase{"EverySection", "\\requires a.ma \\notes n \\brief b \\todo t \\date d \\author x",
                  {"x ", "d ", "t ", "b ", "n ", "a.ma "}},
        NotesCase{"RepeatedTagContinues", "\\todo a \\date b \\todo c", {"", "b ", "a c ", "", "", ""}},
        NotesCase{"TagFollowedByTag", "\\author \\date x", {"", "x ", "", "", "", ""}},
        NotesCase{"TagsGlued", "\\todo\\date x", {"", "", "", "\\todo\\date x ", "", ""}},
        NotesCase{"WordsThatBeginWithATag", "\\brief: x \\todo.", {"", "", "", "\\brief: x \\todo. ", "", ""}},
        NotesCase{"TagsAreCaseSensitive", "\\Author Bob", {"", "", "", "\\Author Bob ", "", ""}},
        NotesCase{"RunsOfSeparators", "\t a \t\n\n b   c\n", {"", "", "", "a b c ", "", ""}},
        NotesCase{"CarriageReturnBelongsToTheWord", "one\r\ntwo", {"", "", "", "one\r two ", "", ""}},
        NotesCase{"TagBeforeCarriageReturnIsNoTag", "\\todo\r\nfix", {"", "", "", "\\todo\r fix ", "", ""}},
        NotesCase{"OtherBlanksBelongToWords", "a\vb\fc", {"", "", "", "a\vb\fc ", "", ""}},
        NotesCase{"MarkupKept", "<b>bold</b> \\todo <i>", {"", "", "<i> ", "<b>bold</b> ", "", ""}},
        NotesCase{"EndsAtTheFirstZeroByte", std::string("a\0b", 3), {"", "", "", "a ", "", ""}},
        NotesCase{"Empty", "", {"", "", "", "", "", ""}},
        NotesCase{"SeparatorsOnly", "\t\t", {"", "", "", "", "", ""}}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// The near misses each differ in one way: a missing last letter, another case, no backslash, a
// trailing colon, or nothing but the backslash.
TEST(NotesTags, LookupIsExact) {
    const std::vector<std::pair<std::string, NotesTag>> words{
        {"\\author", kAuthorTag}, {"\\date", kDateTag}, {"\\todo", kTodoTag}, {"\\brief", kBriefTag},
        {"\\notes", kNotesTag}, {"\\requires", kRequiresTag}, {"\\require", kNoTag}, {"\\Brief", kNoTag},
        {"brief", kNoTag}, {"\\brief:", kNoTag}, {"", kNoTag}, {"\\", kNoTag}};
    for (const auto& [word, tag] : words) EXPECT_EQ(tag, lookupNotesTag(word)) << word;
}

// The attribute's names, "note" and "nt", are each one letter short of the real ones, so a lookup
// by prefix would fail here.
TEST(NotesTags, NodesWithoutTheAttributeAreNotFiled) {
    auto scene = std::make_shared<host::Scene>();
    scene->node(scene->createNode("plain", "transform")).addAttribute("note", "nt", host::AttributeKind::String);
    CurrentScene current(scene);
    SceneRecord record;
    collectNodeNotes(record, MItDependencyNodes().item());
    EXPECT_TRUE(record.nodes.empty());
}

// The survey's codes are the host's codes for the types they name, each once: a code that
// drifts from the host's table is caught here.
TEST(TypeCodes, EveryCodeIsTheHostsCodeForItsType) {
    std::set<MObject::TypeCode> seen;
    for (const TypeCodeRule& rule : typeCodeRules()) {
        // The insertion reports false when an earlier rule already had this code.
        EXPECT_TRUE(seen.insert(rule.code).second) << rule.code;
        EXPECT_EQ(host::typeCodeOf(rule.typeName), rule.code) << rule.typeName;
        // Compares with what the host answers for an unknown type. Without this, a misspelt type
        // name could pass by carrying that same answer as its code.
        EXPECT_NE(host::typeCodeOf("no such type"), rule.code) << rule.typeName;
    }
}

class Survey : public ::testing::Test {
protected:
    // The members are built before this body runs, so the scratch folder is already the working
    // directory and "out" is made inside it.
    Survey() { fs::create_directories("out"); }
    // Surveys the scene and writes its pages into out/ as the run would, as the last record
    // of the run.
    SceneRecord& survey(std::shared_ptr<host::Scene> scene, const std::string& scenePath, bool pagesWritten = true) {
        // Lives until the function returns, so the scene is still current while its pages are
        // written.
        CurrentScene current(std::move(scene));
        run.push_back(surveyScene(scenePath));
        EXPECT_EQ(scenePath, run.back().scenePath);
        run.back().pagePath = "out/" + scenePageFileName(scenePath);
        // A test that expects the writer to fail passes false. On a mismatch the filed failures
        // are printed as the reason.
        EXPECT_EQ(pagesWritten, writeScenePage(run.back(), pages, "out/", log)) << failures();
        return run.back();
    }
    // The failures the page writers filed, a line each.
    std::string failures() const {
        std::string lines;
        for (const RunLog::Failure& failure : log.failures) lines += failure.finding.message + "\n";
        return lines;
    }
    ScratchFolder folder;
    CapturedMessages messages;
    // A deque, because adding to its end leaves references to earlier records valid, and survey
    // returns such a reference.
    std::deque<SceneRecord> run;
    RunLog log;
    ScenePages pages;
};

// Makes one node for each counted type, then nodes that must not be counted, then a few more that
// must, and checks the totals.
TEST_F(Survey, CountsByTypeCode) {
    auto scene = std::make_shared<host::Scene>();
    for (const TypeCodeRule& rule : typeCodeRules()) {
        if (rule.tally != Tally::Textures) scene->createNode(std::string("n") + rule.typeName, rule.typeName);
    }
    // Codes beside the counted ones, and around the mesh's and the surface's.
    using namespace typecodes;
    for (MObject::TypeCode code : {kPointLight - 1, kSpotLight - 2, kSpotLight - 1, kLambert + 1, 1, 0,
                                   kNurbsSurface + 1, kMesh + 1}) {
        // The type name means nothing and the code is given outright, so only the code could get
        // such a node counted.
        scene->createNode("n" + std::to_string(code), "thing", code);
    }
    // Switching "io" on makes the shape an intermediate one, which the survey leaves out. Of the
    // three meshes, the table's and "visible" count, giving 2; of the two surfaces only the
    // table's does, giving 1.
    scene->node(scene->createNode("meshOrig", "mesh")).findAttribute("io")->flag = true;
    scene->node(scene->createNode("surfaceOrig", "nurbsSurface")).findAttribute("io")->flag = true;
    scene->createNode("visible", "mesh");
    // This light is both counted among the seven and filed for its notes.
    addNotes(*scene, scene->createNode("key", "spotLight"), "\\brief key light");
    const SceneRecord& record = survey(scene, "s.ma");
    EXPECT_EQ(2u, record.meshCount);
    EXPECT_EQ(1u, record.surfaceCount);
    EXPECT_EQ(7u, record.lightCount);
    EXPECT_EQ(4u, record.materialCount);
    ASSERT_EQ(1u, record.nodes.size());
    EXPECT_EQ("key", record.nodes.begin()->name);
}

TEST_F(Survey, TexturesAndReferencesFirstOneWins) {
    auto scene = std::make_shared<host::Scene>();
    scene->node(scene->createNode("wood", "file")).findAttribute("ftn")->text = "wood.png";
    // The host allows a second node of the same name; the record must keep the path of the first,
    // "wood.png".
    scene->node(scene->createNode("wood", "file")).findAttribute("ftn")->text = "other.png";
    // A texture node with no path set is still recorded, with an empty one.
    scene->createNode("blank", "file");
    for (const char* path : {"z.ma", "B.ma", "a.ma", "z.ma"}) scene->addReference(path);
    const SceneRecord& record = survey(scene, "s.ma");
    EXPECT_EQ((std::map<std::string, std::string>{{"blank", ""}, {"wood", "wood.png"}}), record.textures);
    EXPECT_EQ((std::set<std::string>{"B.ma", "a.ma", "z.ma"}), record.references);
}

// Nodes of the hierarchy that share a short name under different parents are each filed
// under the path that names them; nodes outside it keep their name.
TEST_F(Survey, SameShortNamesUnderOtherParentsAreEachDocumented) {
    auto scene = std::make_shared<host::Scene>();
    // Returns the new node's index so that calls can nest: the inner call makes "hero" under
    // "chars", and the outer one puts "geo" under "hero".
    const auto child = [&](const std::string& name, const std::string& type, std::size_t parent) {
        const std::size_t node = scene->createNode(name, type);
        scene->node(node).parent = parent;
        return node;
    };
    const std::size_t chars = scene->createNode("chars", "transform");
    const std::size_t props = scene->createNode("props", "transform");
    addNotes(*scene, child("geo", "mesh", child("hero", "transform", chars)), "\\todo hero geo");
    addNotes(*scene, child("geo", "mesh", child("cart", "transform", props)), "\\todo cart geo");
    addNotes(*scene, scene->createNode("unique", "transform"), "\\todo one");
    addNotes(*scene, scene->createNode("wood", "file"), "\\brief not in the hierarchy");
    const SceneRecord& record = survey(scene, "s.ma");
    std::vector<std::string> names;
    for (const NodeNotes& node : record.nodes) names.push_back(node.name);
    // Only as much of the path is kept as tells the nodes apart, so "hero|geo" and not
    // "chars|hero|geo". The records come out in name order, cart before hero, though hero was made
    // first.
    EXPECT_EQ((std::vector<std::string>{"cart|geo", "hero|geo", "unique", "wood"}), names);
    // In a page's file name the bar of the path becomes a dot: "cart|geo" ends up in
    // "_cart.geo.html".
    EXPECT_EQ((std::vector<std::string>{"s.ma.html", "s.ma.html_cart.geo.html", "s.ma.html_hero.geo.html",
                                        "s.ma.html_unique.html", "s.ma.html_wood.html"}),
              filesIn("out"));
    // Joined into one string, so a host message or a filed failure alike fails the test and is
    // shown.
    EXPECT_EQ("", messages.joined() + failures());
}

// Two root nodes of one name share their full path: the first is documented, the second
// reported, and the run fails.
TEST_F(Survey, TwoRootNodesOfOneNameAreReported) {
    auto scene = std::make_shared<host::Scene>();
    addNotes(*scene, scene->createNode("twin", "transform"), "first");
    addNotes(*scene, scene->createNode("twin", "mesh"), "second");
    // The scene's own page and the first twin's are still written, but the writer has to report
    // failure.
    const SceneRecord& record = survey(scene, "s.ma", false);
    EXPECT_EQ("ERROR two nodes share the page out/s.ma.html_.twin.html\n", failures());
    ASSERT_EQ(1u, record.nodes.size());
    EXPECT_EQ("|twin", record.nodes.begin()->name);
    // The second node's notes neither replace nor extend those of the first.
    EXPECT_EQ("first ", record.nodes.begin()->brief);
    EXPECT_EQ((std::vector<std::string>{"s.ma.html", "s.ma.html_.twin.html"}), filesIn("out"));
}

}  // namespace
}  // namespace telvorin
