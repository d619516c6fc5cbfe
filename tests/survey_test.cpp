// The notes parser, the scene survey and the scene and node pages, over scenes built in the
// host's memory and read through the SDK surface.

#include "PageText.h"
#include "Site.h"
#include "Survey.h"
#include "TestSupport.h"

#include <maya/MItDependencyNodes.h>

#include <array>

namespace telvorin {
namespace {

using namespace testing_support;

const fs::path kExpected = fs::path(TELVORIN_SOURCE_DIR) / "tests" / "expected" / "pages";

// Makes scene current for the test's duration.
struct CurrentScene {
    explicit CurrentScene(std::shared_ptr<host::Scene> scene) { host::setCurrentScene(std::move(scene)); }
    ~CurrentScene() { host::setCurrentScene(nullptr); }
};

void addNotes(host::Scene& scene, std::size_t node, const std::string& text) {
    scene.node(node).addAttribute("notes", "nts", host::AttributeKind::String).text = text;
}

struct NotesCase {
    const char* label;
    std::string text;
    // author, date, todo, brief, notes, requirements
    std::vector<std::string> sections;
    friend void PrintTo(const NotesCase& row, std::ostream* out) { *out << row.label; }
};

class NotesParser : public ::testing::TestWithParam<NotesCase> {};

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
    EXPECT_EQ(row.sections, (std::vector<std::string>{notes.author, notes.date, notes.todo, notes.brief, notes.notes,
                                                      notes.requirements}));
}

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

TEST(NotesTags, LookupIsExact) {
    const std::vector<std::pair<std::string, NotesTag>> words{
        {"\\author", kAuthorTag}, {"\\date", kDateTag}, {"\\todo", kTodoTag}, {"\\brief", kBriefTag},
        {"\\notes", kNotesTag}, {"\\requires", kRequiresTag}, {"\\require", kNoTag}, {"\\Brief", kNoTag},
        {"brief", kNoTag}, {"\\brief:", kNoTag}, {"", kNoTag}, {"\\", kNoTag}};
    for (const auto& [word, tag] : words) EXPECT_EQ(tag, lookupNotesTag(word)) << word;
}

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
        EXPECT_TRUE(seen.insert(rule.code).second) << rule.code;
        EXPECT_EQ(host::typeCodeOf(rule.typeName), rule.code) << rule.typeName;
        EXPECT_NE(host::typeCodeOf("no such type"), rule.code) << rule.typeName;
    }
}

class Survey : public ::testing::Test {
protected:
    Survey() { fs::create_directories("out"); }
    ~Survey() override { clearSceneList(run); }
    // Surveys the scene and writes its pages into out/ as the run would, as the last record
    // of the run.
    SceneRecord& survey(std::shared_ptr<host::Scene> scene, const std::string& scenePath, bool pagesWritten = true) {
        CurrentScene current(std::move(scene));
        run.push_back(std::make_unique<SceneRecord>(surveyScene(scenePath)));
        EXPECT_EQ(scenePath, run.back()->scenePath);
        EXPECT_EQ(pagesWritten, writeScenePage(*run.back(), pages, "out/", log)) << messages.joined();
        return *run.back();
    }
    ScratchFolder folder;
    CapturedMessages messages;
    SceneList run;
    RunLog log;
    ScenePages pages;
};

TEST_F(Survey, CountsByTypeCode) {
    auto scene = std::make_shared<host::Scene>();
    for (const TypeCodeRule& rule : typeCodeRules()) {
        if (rule.tally != Tally::Textures) scene->createNode(std::string("n") + rule.typeName, rule.typeName);
    }
    // Codes beside the counted ones, and around the mesh's and the surface's.
    using namespace typecodes;
    for (MObject::TypeCode code : {kPointLight - 1, kSpotLight - 2, kSpotLight - 1, kLambert + 1, 1, 0,
                                   kNurbsSurface + 1, kMesh + 1}) {
        scene->createNode("n" + std::to_string(code), "thing", code);
    }
    scene->node(scene->createNode("meshOrig", "mesh")).findAttribute("io")->flag = true;
    scene->node(scene->createNode("surfaceOrig", "nurbsSurface")).findAttribute("io")->flag = true;
    scene->createNode("visible", "mesh");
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
    scene->node(scene->createNode("wood", "file")).findAttribute("ftn")->text = "other.png";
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
    EXPECT_EQ((std::vector<std::string>{"cart|geo", "hero|geo", "unique", "wood"}), names);
    EXPECT_EQ((std::vector<std::string>{"s.ma.html", "s.ma.html_cart.geo.html", "s.ma.html_hero.geo.html",
                                        "s.ma.html_unique.html", "s.ma.html_wood.html"}),
              filesIn("out"));
    EXPECT_EQ("", messages.joined());
}

// Two root nodes of one name share their full path: the first is documented, the second
// reported, and the run fails.
TEST_F(Survey, TwoRootNodesOfOneNameAreReported) {
    auto scene = std::make_shared<host::Scene>();
    addNotes(*scene, scene->createNode("twin", "transform"), "first");
    addNotes(*scene, scene->createNode("twin", "mesh"), "second");
    const SceneRecord& record = survey(scene, "s.ma", false);
    EXPECT_EQ("ERROR two nodes share the page out/s.ma.html_.twin.html\n", messages.joined());
    ASSERT_EQ(1u, record.nodes.size());
    EXPECT_EQ("|twin", record.nodes.begin()->name);
    EXPECT_EQ("first ", record.nodes.begin()->brief);
    EXPECT_EQ((std::vector<std::string>{"s.ma.html", "s.ma.html_.twin.html"}), filesIn("out"));
}

std::shared_ptr<host::Scene> fullScene() {
    auto scene = std::make_shared<host::Scene>();
    addNotes(*scene, scene->createNode("hull", "mesh"),
             "Main hull.\n\\author Jo\n\\date 2026-12-01\n\\todo weld <seam>\n\\notes 1 unit = 1 m\n\\requires crate.ma");
    addNotes(*scene, scene->createNode("persp", "transform"), "");
    addNotes(*scene, scene->createNode("hero:body", ""), "\\brief from a reference");
    scene->createNode("deck", "pointLight");
    scene->createNode("paint", "blinn");
    scene->createNode("sail", "nurbsSurface");
    scene->node(scene->createNode("wood", "file")).findAttribute("ftn")->text = "C:/tex//wood.<UDIM>.png";
    scene->createNode("blank", "file");
    scene->addReference("$ASSETS/hero.ma");
    scene->addReference("C:\\props\\crate.mb");
    return scene;
}

TEST_F(Survey, ScenePageWithEverySectionAndItsNodePages) {
    const SceneRecord& record = survey(fullScene(), "D:/s/ship.mb");
    EXPECT_EQ("out/ship.mb.html", record.pagePath);
    expectSameFiles(kExpected / "full", "out");
    EXPECT_EQ("", messages.joined());
}

TEST_F(Survey, NodeNamesThatWouldLeaveTheFolderGetNoPage) {
    auto scene = std::make_shared<host::Scene>();
    addNotes(*scene, scene->createNode("../../escape", "transform"), "x");
    addNotes(*scene, scene->createNode("a\\b", "transform"), "y");
    addNotes(*scene, scene->createNode("ok", "transform"), "z");
    survey(scene, "s.ma", false);
    EXPECT_EQ("ERROR writing out/s.ma.html_../../escape.html: the node name holds \"/\" or \"\\\"\n"
              "ERROR writing out/s.ma.html_a\\b.html: the node name holds \"/\" or \"\\\"\n",
              messages.joined());
    EXPECT_EQ((std::vector<std::string>{"s.ma.html", "s.ma.html_ok.html"}), filesIn("out"));
    EXPECT_NE(std::string::npos, readFile("out/s.ma.html").find("<h3><a href=\"s.ma.html_../../escape.html\">../../escape</a>"));
}

TEST_F(Survey, ScenePageThatCannotBeWrittenWritesNoNodePage) {
    fs::create_directories("out/ship.mb.html");
    const SceneRecord& record = survey(fullScene(), "ship.mb", false);
    EXPECT_EQ("out/ship.mb.html", record.pagePath);
    EXPECT_EQ("ERROR writing out/ship.mb.html: Is a directory\n", messages.joined());
    EXPECT_EQ((std::vector<std::string>{"ship.mb.html"}), filesIn("out"));
}

TEST_F(Survey, TwoScenesWithOnePageAreReported) {
    survey(fullScene(), "a/shot.ma");
    survey(fullScene(), "a/shot.ma");
    EXPECT_EQ("", messages.joined());
    survey(fullScene(), "b/shot.ma", false);
    EXPECT_EQ("ERROR two scenes share the page out/shot.ma.html\n", messages.joined());
    EXPECT_NE(std::string::npos, readFile("out/shot.ma.html").find("<title>b/shot.ma</title>"));
}

// Texts from the scene file and the command line, each in every place a page shows it:
// escaped where they are text, the six notes sections through the markup allowlist.
TEST_F(Survey, OutsideTextsAreEscapedAndNotesKeepTheirMarkup) {
    auto scene = std::make_shared<host::Scene>();
    addNotes(*scene, scene->createNode("odd", "my<Type>&\"x\""),
             "<b>a & b</b> <script>alert(1)</script> \\author <i>Jo</i> & \"co\" \\date 1 < 2 > 0 "
             "\\notes <a href=\"crate.ma.html\">c</a> <img src=x onerror=alert(1)> \\requires <b\n"
             "\\todo fix <a href=\"javascript:alert(1)\">x</a>");
    scene->node(scene->createNode("t<1>", "file")).findAttribute("ftn")->text = "tex/a&b.<UDIM>.\"png\"";
    scene->addReference("refs/<R&D>.ma");
    survey(scene, "shots/R&D <1> \"x\".ma");
    expectSameFiles(kExpected / "escaping", "out");
}

struct MarkupCase {
    const char* label;
    std::string section;
    std::string shown;
    friend void PrintTo(const MarkupCase& row, std::ostream* out) { *out << row.label; }
};

class NotesMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(NotesMarkup, AllowlistedTagsStayAndEveryOtherTagIsShown) {
    EXPECT_EQ(GetParam().shown, allowlistedNotes(GetParam().section));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotesMarkup,
    ::testing::Values(
        MarkupCase{"PlainTextAndAmpersands", "a & b; 1 < 2 > 0 <3", "a & b; 1 < 2 > 0 <3"},
        MarkupCase{"FormattingTagsInAnyCase", "<b>x</b> <EM>y</Em> <br> <br/> <br /> <hr/>",
                   "<b>x</b> <EM>y</Em> <br> <br/> <br /> <hr/>"},
        MarkupCase{"ListsAndTables", "<ul><li>a</li></ul><table><tr><td>1</td></tr></table>",
                   "<ul><li>a</li></ul><table><tr><td>1</td></tr></table>"},
        MarkupCase{"LinksThatStay", "<a href=\"crate.ma.html#top\" title=\"crate\">c</a> <a href=\"https://x.org/a:b\">w</a> "
                   "<A HREF=\"mailto:jo@x.org\">m</A> <a href=\"dir/a:b\">d</a>",
                   "<a href=\"crate.ma.html#top\" title=\"crate\">c</a> <a href=\"https://x.org/a:b\">w</a> "
                   "<A HREF=\"mailto:jo@x.org\">m</A> <a href=\"dir/a:b\">d</a>"},
        MarkupCase{"FontWithItsAttributes", "<font color=\"red\" size=\"2\" face=\"Arial\">f</font>",
                   "<font color=\"red\" size=\"2\" face=\"Arial\">f</font>"},
        MarkupCase{"Script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        MarkupCase{"EventAttribute", "<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        MarkupCase{"ScriptLinks", "<a href=\"javascript:alert(1)\">x</a> <a href=\"JavaScript:1\">y</a> <a href=\"data:x\">z</a>",
                   "&lt;a href=&quot;javascript:alert(1)&quot;&gt;x</a> &lt;a href=&quot;JavaScript:1&quot;&gt;y</a> "
                   "&lt;a href=&quot;data:x&quot;&gt;z</a>"},
        MarkupCase{"AttributesThatAreNotAllowed", "<b class=\"x\">b</b> <a onclick=\"x\">a</a> <a href='x'>q</a> "
                   "<a href=\"x&amp;y\">e</a> <a  href=\"x\">s</a> <span style=\"x\">p</span>",
                   "&lt;b class=&quot;x&quot;&gt;b</b> &lt;a onclick=&quot;x&quot;&gt;a</a> &lt;a href='x'&gt;q</a> "
                   "&lt;a href=&quot;x&amp;amp;y&quot;&gt;e</a> &lt;a  href=&quot;x&quot;&gt;s</a> &lt;span style=&quot;x&quot;&gt;p</span>"},
        MarkupCase{"CommentsAndProcessingInstructions", "<!-- hidden --> <!doctype html> <?php x ?>",
                   "&lt;!-- hidden --&gt; &lt;!doctype html&gt; &lt;?php x ?&gt;"},
        MarkupCase{"ClosingTagWithMore", "</b x> </b > </b/>", "&lt;/b x&gt; </b > </b/>"},
        MarkupCase{"UnknownTags", "<seam> <b2> <bx> <b-x>", "&lt;seam&gt; &lt;b2&gt; &lt;bx&gt; &lt;b-x&gt;"},
        MarkupCase{"TagWithoutItsEnd", "a <b and <!x and </ and <?", "a &lt;b and &lt;!x and &lt;/ and &lt;?"},
        MarkupCase{"TagHoldingATag", "<b <script>x", "&lt;b &lt;script&gt;x"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST(PageText, LinkTargetsAreEncodedAndTextsEscaped) {
    EXPECT_EQ("shot%23010.ma.html", encodeLink("shot#010.ma.html"));
    EXPECT_EQ("R%26D%2050%25.ma.html", encodeLink("R&D 50%.ma.html"));
    EXPECT_EQ("a%3Ab/c-d_e~f.html%3Fq", encodeLink("a:b/c-d_e~f.html?q"));
    EXPECT_EQ("%E3%82%B7.ma", encodeLink("\xe3\x82\xb7.ma"));
    EXPECT_EQ("&lt;UDIM&gt; &amp; &quot;x&quot; 'y'", escapeText("<UDIM> & \"x\" 'y'"));
}

// The foot link of a scene page leads to the scene file from the output directory, wherever
// the two stand.
TEST(PageNames, SceneFileLinkIsRelativeToTheOutputDirectory) {
    ScratchFolder folder;
    std::string up;  // from the scratch folder to the root
    for (const auto& part : fs::current_path().relative_path()) up += part.empty() ? "" : "../";
    const std::vector<std::array<std::string, 3>> cases{
        {"ship.ma", "", "ship.ma"},
        {"ship.ma", "out/", "../ship.ma"},
        {"scenes/ship.ma", "scenes/site/", "../ship.ma"},
        {"scenes/ship.ma", "site/", "../scenes/ship.ma"},
        {"a/b/scenes/ship.ma", "a/", "b/scenes/ship.ma"},
        {"scenes/../scenes/./ship.ma", "out//", "../scenes/ship.ma"},
        {"ship.ma", "../out/", "../" + folder.path().filename().string() + "/ship.ma"},
        {(fs::current_path() / "x/ship.ma").string(), "out/", "../x/ship.ma"},
        {"/elsewhere/ship.ma", "out/", "../" + up + "elsewhere/ship.ma"},
        {"shot#1 a:b.ma", "", "shot%231%20a%3Ab.ma"},
    };
    for (const auto& [scene, directory, link] : cases) EXPECT_EQ(link, sceneFileLink(scene, directory)) << scene << " from " << directory;
}

TEST(PageNames, SceneAndNodeFileNames) {
    EXPECT_EQ("ship.ma", sceneFileName("ship.ma"));
    EXPECT_EQ("ship.ma", sceneFileName("C:\\s\\ship.ma"));
    EXPECT_EQ("ship.mb", sceneFileName("D:/s\\x/ship.mb"));
    EXPECT_EQ("", sceneFileName("dir/"));
    EXPECT_EQ("ship.ma.html_hero-body.html", nodePageFileName("ship.ma.html", "hero:body"));
    EXPECT_EQ("ship.ma.html_-a--b.html", nodePageFileName("ship.ma.html", ":a::b"));
}

}  // namespace
}  // namespace telvorin
