// The page writers, given records made here: pages are made from records alone, with no
// host, and what they cannot write is filed in the run's log.

#include "PageText.h"
#include "Site.h"
#include "SiteOverview.h"
#include "TestSupport.h"

#include <maya/MTaskPool.h>

#include <array>
#include <deque>
#include <functional>
#include <map>

namespace telvorin {
namespace {

using namespace testing_support;

const fs::path kExpected = fs::path(TELVORIN_SOURCE_DIR) / "tests" / "expected" / "pages";

// A node with its notes sections: author, date, todo, brief, notes, requirements.
NodeNotes node(const std::string& name, const std::string& type, std::array<std::string, 6> sections = {}) {
    return {name, type, sections[0], sections[1], sections[2], sections[3], sections[4], sections[5], {}, -1};
}

// The record a survey gives for a scene of every kind of thing a page shows.
SceneRecord fullRecord(const std::string& scenePath) {
    SceneRecord record;
    record.scenePath = scenePath;
    record.insertNode(node("hull", "mesh", {"Jo ", "2026-12-01 ", "weld <seam> ", "Main hull. ", "1 unit = 1 m ", "crate.ma "}));
    record.insertNode(node("persp", "transform"));
    record.insertNode(node("hero:body", "", {"", "", "", "from a reference "}));
    record.meshCount = record.surfaceCount = record.materialCount = record.lightCount = 1;
    record.insertTexture("wood", "C:/tex//wood.<UDIM>.png");
    record.insertTexture("blank", "");
    record.insertReference("$ASSETS/hero.ma");
    record.insertReference("C:\\props\\crate.mb");
    return record;
}

class Pages : public ::testing::Test {
protected:
    Pages() { fs::create_directories("out"); }
    // Writes the record's pages into out/ as the run would, as the next scene of the run.
    SceneRecord& write(SceneRecord record, bool pagesWritten = true) {
        records.push_back(std::move(record));
        if (records.back().pagePath.empty()) records.back().pagePath = "out/" + scenePageFileName(records.back().scenePath);
        EXPECT_EQ(pagesWritten, writeScenePage(records.back(), pages, "out/", log)) << failures();
        return records.back();
    }
    // The failures the writers filed, a line each.
    std::string failures() const {
        std::string lines;
        for (const RunLog::Failure& failure : log.failures) lines += failure.finding.message + "\n";
        return lines;
    }
    ScratchFolder folder;
    std::deque<SceneRecord> records;
    RunLog log;
    ScenePages pages;
};

TEST_F(Pages, ScenePageWithEverySectionAndItsNodePages) {
    const SceneRecord& record = write(fullRecord("D:/s/ship.mb"));
    EXPECT_EQ("out/ship.mb.html", record.pagePath);
    expectSameFiles(kExpected / "full", "out");
    EXPECT_EQ("", failures());
    EXPECT_EQ(4u, log.pagesWritten);
}

TEST_F(Pages, TwoNodesWithOnePageAreReported) {
    SceneRecord record;
    record.scenePath = "s.ma";
    record.insertNode(node("|twin", "transform", {"", "", "", "first "}));
    record.nodesNamedTwice.push_back("|twin");
    write(std::move(record), false);
    EXPECT_EQ("ERROR two nodes share the page out/s.ma.html_.twin.html\n", failures());
    EXPECT_EQ((std::vector<std::string>{"s.ma.html", "s.ma.html_.twin.html"}), filesIn("out"));
}

TEST_F(Pages, NodeNamesThatWouldLeaveTheFolderGetNoPage) {
    SceneRecord record;
    record.scenePath = "s.ma";
    record.insertNode(node("../../escape", "transform", {"", "", "", "x "}));
    record.insertNode(node("a\\b", "transform", {"", "", "", "y "}));
    record.insertNode(node("ok", "transform", {"", "", "", "z "}));
    write(std::move(record), false);
    EXPECT_EQ("ERROR writing out/s.ma.html_../../escape.html: the node name holds \"/\" or \"\\\"\n"
              "ERROR writing out/s.ma.html_a\\b.html: the node name holds \"/\" or \"\\\"\n",
              failures());
    EXPECT_EQ((std::vector<std::string>{"s.ma.html", "s.ma.html_ok.html"}), filesIn("out"));
    EXPECT_NE(std::string::npos, readFile("out/s.ma.html").find("<h3><a href=\"s.ma.html_../../escape.html\">../../escape</a>"));
}

// Pages trust the listing of their folder the run began with, but what stands at a page's
// path is looked at where the listing found no regular file, and what came since the listing
// still fails the page with its own reason.
TEST_F(Pages, WhatStandsAtAPageIsTheListingsOrSaysWhy) {
    fs::create_directories("out/ship.mb.html");
    fs::create_directories("elsewhere");
    fs::create_directory_symlink("../elsewhere", "out/ship.mb.html_hull.html");
    trustOutputFolder(listOutputFolder("out/"));
    fs::create_directories("out/ship.mb.html_persp.html");
    fs::remove("out/ship.mb.html");
    fs::create_symlink("../elsewhere", "out/ship.mb.html");
    write(fullRecord("ship.mb"), false);
    EXPECT_EQ("ERROR writing out/ship.mb.html: Is a directory\n", failures());
    log.failures.clear();
    fs::remove("out/ship.mb.html");
    write(fullRecord("ship.mb"), false);
    EXPECT_EQ("ERROR writing out/ship.mb.html_hull.html: Is a directory\nERROR writing out/ship.mb.html_persp.html: Is a directory\n",
              failures());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("out/ship.mb.html")));
    EXPECT_TRUE(fs::is_symlink("out/ship.mb.html_hull.html"));
    EXPECT_EQ((std::vector<std::string>{}), filesIn("elsewhere"));
}

// Node pages written on the run's worker threads leave the pages and the log of pages written
// on the spot, in the same order: a page that failed in flight is filed before what the scene
// files after it (a node name that cannot be a file, two nodes of one page), and the pages
// after it are written.
TEST_F(Pages, NodePagesOnWorkersReadAsPagesWrittenOnTheSpot) {
    SceneRecord record;
    record.scenePath = "s.ma";
    for (int i = 0; i < 200; ++i) {
        const std::string name = i == 5 ? "n5/x" : i == 90 ? "a:b" : i == 91 ? "a-b" : "n" + std::to_string(i);
        record.insertNode(node(name, "transform", {"", "", "", "part " + std::to_string(i) + " "}));
    }
    MTaskPool pool(2);
    const Workers workers{[&pool](std::function<void()> work) { return static_cast<bool>(pool.submit(std::move(work))); },
                          [&pool] { pool.waitForAll(); }};
    std::map<std::string, std::string> written[2];
    std::string filed[2];
    for (int onWorkers = 0; onWorkers < 2; ++onWorkers) {
        fs::remove_all("out");
        for (const char* taken : {"out/s.ma.html_n150.html", "out/s.ma.html_n49.html", "out/s.ma.html_n89.html"}) fs::create_directories(taken);
        RunLog runLog;
        ScenePages runPages;
        SceneRecord copy = record;
        copy.pagePath = "out/s.ma.html";
        EXPECT_FALSE(writeScenePage(copy, runPages, "out/", runLog, {}, onWorkers ? &workers : nullptr));
        for (const RunLog::Failure& failure : runLog.failures) filed[onWorkers] += failure.finding.message + "\n";
        filed[onWorkers] += std::to_string(runLog.pagesWritten) + " pages\n";
        for (const std::string& name : filesIn("out")) {
            if (fs::is_regular_file("out/" + name)) written[onWorkers][name] = readFile("out/" + name);
        }
    }
    // Nodes in name order: "a-b", "a:b", "n0", "n1", "n10", "n100", ...
    EXPECT_EQ("ERROR two nodes share the page out/s.ma.html_a-b.html\n"
              "ERROR writing out/s.ma.html_n150.html: Is a directory\n"
              "ERROR writing out/s.ma.html_n49.html: Is a directory\n"
              "ERROR writing out/s.ma.html_n5/x.html: the node name holds \"/\" or \"\\\"\n"
              "ERROR writing out/s.ma.html_n89.html: Is a directory\n"
              "196 pages\n",
              filed[0]);
    EXPECT_EQ(filed[0], filed[1]);
    EXPECT_EQ(196u, written[0].size());
    EXPECT_EQ(written[0], written[1]);
}

TEST_F(Pages, ScenePageThatCannotBeWrittenWritesNoNodePage) {
    fs::create_directories("out/ship.mb.html");
    const SceneRecord& record = write(fullRecord("ship.mb"), false);
    EXPECT_EQ("out/ship.mb.html", record.pagePath);
    EXPECT_EQ("ERROR writing out/ship.mb.html: Is a directory\n", failures());
    EXPECT_EQ((std::vector<std::string>{"ship.mb.html"}), filesIn("out"));
    ASSERT_EQ(1u, log.failures.size());
    EXPECT_EQ(FindingKind::PageNotWritten, log.failures[0].finding.kind);
    EXPECT_EQ(std::optional<std::string>("ship.mb"), log.failures[0].finding.scene);
}

// Node "a|ma" of x.ma and scene "x.ma.html_a.ma" have one page file, in either order.
TEST_F(Pages, ASceneAndANodeWithOnePageAreReported) {
    const auto scene = [](const std::string& path, const std::string& nodeName) {
        SceneRecord record;
        record.scenePath = path;
        if (!nodeName.empty()) record.insertNode(node(nodeName, "transform", {"", "", "", "x "}));
        return record;
    };
    write(scene("x.ma", "a|ma"));
    write(scene("x.ma.html_a.ma", ""), false);
    EXPECT_EQ("ERROR a scene and a node share the page out/x.ma.html_a.ma.html\n", failures());
    log = RunLog();
    pages = ScenePages();
    write(scene("y.ma.html_b.ma", ""));
    write(scene("y.ma", "b|ma"), false);
    EXPECT_EQ("ERROR a scene and a node share the page out/y.ma.html_b.ma.html\n", failures());
}

// Page names over a run's whole scene list: a file name of one scene keeps its page name;
// scenes sharing one get the shortest trailing part of their path that no other has.
TEST(ScenePageNames, ShortestTrailingPartThatNoOtherSceneShares) {
    struct Case {
        const char* name;
        std::vector<std::string> scenes;
        std::vector<std::string> pages;
    };
    const std::vector<Case> cases{
        {"unique names", {"a/ship.ma", "b/crate.mb", "dock.ma"}, {"ship.ma.html", "crate.mb.html", "dock.ma.html"}},
        {"two folders", {"/lib/chair/model/model.ma", "/lib/table/model/model.ma"},
         {"chair.model.model.ma.html", "table.model.model.ma.html"}},
        {"three, one deeper", {"/l/a/rig.ma", "/l/b/rig.ma", "/l/x/a/rig.ma", "/l/c/rig.mb"},
         {"l.a.rig.ma.html", "b.rig.ma.html", "x.a.rig.ma.html", "rig.mb.html"}},
        {"backslashes and a drive", {"C:\\show\\a\\s.ma", "C:\\show\\b\\s.ma"}, {"a.s.ma.html", "b.s.ma.html"}},
        {"dots and dot-dots", {"/x/./a/../b/s.ma", "/x/c/s.ma"}, {"b.s.ma.html", "c.s.ma.html"}},
    };
    for (const Case& row : cases) {
        const ScenePageNames names(row.scenes);
        std::vector<std::string> pages;
        for (std::size_t scene = 0; scene < row.scenes.size(); ++scene) {
            pages.push_back(names.fileOf(scene));
            EXPECT_FALSE(names.earlierWithPage(scene)) << row.name << ": " << row.scenes[scene];
        }
        EXPECT_EQ(row.pages, pages) << row.name;
    }
}

TEST_F(Pages, AHostileNameLeftSharedIsReportedWithBothScenes) {
    const std::vector<std::string> scenes{"/l/a.b.ma", "/l/a/b.ma", "/m/b.ma"};
    const ScenePageNames names(scenes);
    EXPECT_EQ(std::optional<std::size_t>(0), names.earlierWithPage(1));
    for (std::size_t scene = 0; scene < scenes.size(); ++scene) {
        SceneRecord record = fullRecord(scenes[scene]);
        EXPECT_EQ(scene != 1, claimScenePage(record, names, scene, "out/", log));
        write(std::move(record));
    }
    EXPECT_EQ("ERROR two scenes share the page out/a.b.ma.html: /l/a.b.ma and /l/a/b.ma\n", failures());
    EXPECT_NE(std::string::npos, readFile("out/a.b.ma.html").find("<title>/l/a/b.ma</title>"));
    EXPECT_NE(std::string::npos, readFile("out/m.b.ma.html").find("<title>/m/b.ma</title>"));
}

// Texts from the scene file and the command line, each in every place a page shows it:
// escaped where they are text, the six notes sections through the markup allowlist.
TEST_F(Pages, OutsideTextsAreEscapedAndNotesKeepTheirMarkup) {
    SceneRecord record;
    record.scenePath = "shots/R&D <1> \"x\".ma";
    record.insertNode(node("odd", "my<Type>&\"x\"",
                           {"<i>Jo</i> & \"co\" ", "1 < 2 > 0 ", "fix <a href=\"javascript:alert(1)\">x</a> ",
                            "<b>a & b</b> <script>alert(1)</script> ",
                            "<a href=\"crate.ma.html\">c</a> <img src=x onerror=alert(1)> ", "<b "}));
    record.insertTexture("t<1>", "tex/a&b.<UDIM>.\"png\"");
    record.insertReference("refs/<R&D>.ma");
    write(std::move(record));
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

// "requires" words that name a scene become links; the words around them, markup, the
// notes' own links and words that name no file stay as written.
TEST(PageText, RequiresWordsLinkOnlyOutsideMarkup) {
    const auto linkOf = [](const std::string& word) { return word == "crate.ma" ? std::string("crate.ma.html") : std::string(); };
    const std::pair<const char*, const char*> cases[] = {
        {"crate.ma", "<a href=\"crate.ma.html\">crate.ma</a>"},
        {"crate.ma, for scale.", "<a href=\"crate.ma.html\">crate.ma</a>, for scale."},
        {"see (crate.ma).", "see (crate.ma)."},
        {"<b>crate.ma</b> rig.ma", "<b><a href=\"crate.ma.html\">crate.ma</a></b> rig.ma"},
        {"<a href=\"x.html\">crate.ma</a>", "<a href=\"x.html\">crate.ma</a>"},
        {"<font color=crate.ma>x</font>", "&lt;font color=crate.ma&gt;x</font>"},
        {"a < crate.ma", "a < <a href=\"crate.ma.html\">crate.ma</a>"},
    };
    for (const auto& [notes, shown] : cases) EXPECT_EQ(shown, allowlistedNotesWithLinks(notes, linkOf)) << notes;
}

// A scene's picture shows at most 12 scenes a side, the first in byte order, then how many
// more, and cuts long names between characters, never inside one.
TEST(ReferencePicture, EachSideIsCutAtTwelve) {
    std::vector<std::string> users;
    for (int i = 0; i < 14; ++i) users.push_back("shot" + std::to_string(100 + i) + ".ma");
    std::string longName;
    for (int i = 0; i < 40; ++i) longName += "\xe3\x82\xb7";
    const std::string svg = referencePicture("prop.ma", users, {longName});
    std::size_t boxes = 0;
    for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) ++boxes;
    EXPECT_EQ(12u + 1 + 1, boxes);
    EXPECT_NE(std::string::npos, svg.find(">and 2 more</text>"));
    EXPECT_EQ(std::string::npos, svg.find("shot112.ma"));
    // In byte order whatever order they come in.
    EXPECT_EQ(svg, referencePicture("prop.ma", std::vector<std::string>(users.rbegin(), users.rend()), {longName}));
    std::string cut;
    for (int i = 0; i < 32; ++i) cut += "\xe3\x82\xb7";
    EXPECT_NE(std::string::npos, svg.find(">" + cut + "\xe2\x80\xa6<title>" + longName + "</title>"));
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
