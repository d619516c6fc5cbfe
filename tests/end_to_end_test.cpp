// Whole runs as a user makes them: the telvorin program, with the real plug-in module in the
// real host, on scene files from disk.

#include "ExampleScenes.h"
#include "MayaAsciiWriter.h"
#include "MayaBinaryWriter.h"
#include "TestSupport.h"

#include <regex>

namespace {

using namespace testing_support;
using namespace scenewriter;

// The tests work in a scratch folder, so committed files are reached through the source tree's
// path rather than relative to the current folder.
const fs::path kSource = TELVORIN_SOURCE_DIR;

// The helper returns the run's result unchecked, because the expected status depends on the test:
// 0 for a plain run, 1 when a test has blocked a page beforehand.
class EndToEnd : public ::testing::Test {
protected:
    // Documents a copy of the example scenes as the demo does, into site/.
    ProgramResult documentExamples() {
        copyExamples(folder.path());
        // The scenes are given by relative path, and pages show paths as given, so the output does
        // not depend on where the scratch folder lies and can be compared byte for byte.
        return runProgram(TELVORIN_PROGRAM_PATH,
                          {"-q", "-od", "site", "-f", "examples/ship.ma", "-f", "examples/crate.ma", "-f", "examples/dock.mb"});
    }
    ScratchFolder folder;
};

// The committed binary example is what its writer writes: change both together.
TEST_F(EndToEnd, BinaryExampleIsWhatItsWriterWrites) {
    const std::string expected = dockScene();
    if (readFile(kSource / "examples" / "dock.mb") != expected) {
        // The differing bytes go to the build folder, not the scratch folder, so that they can be
        // picked up after the test.
        writeFile(fs::path(TELVORIN_BUILD_DIR) / "dock.mb", expected);
        FAIL() << "examples/dock.mb differs from dockScene(); the writer's bytes are in " << TELVORIN_BUILD_DIR
               << "/dock.mb, and bin/write_example_scenes examples/ writes them there";
    }
}

TEST_F(EndToEnd, ExampleScenesAreDocumentedByteForByte) {
    const ProgramResult run = documentExamples();
    EXPECT_EQ(0, run.exitStatus);
    // Joining both streams lets one comparison demand that a quiet run prints nothing on either.
    EXPECT_EQ("", run.standardOutput + run.standardError);
    expectSameFiles(kSource / "tests" / "expected" / "examples", "site");
}

// Every link names a file: a page of the site, or, at the foot of a scene page, the scene
// file itself.
TEST_F(EndToEnd, EveryLinkResolves) {
    ASSERT_EQ(0, documentExamples().exitStatus);
    // Case is ignored because the pages write both href and HREF; the link from a node page back
    // to its scene page uses capitals.
    static const std::regex link("href=\"([^\"]*)\"", std::regex::icase);
    int links = 0;
    for (const std::string& name : filesIn("site")) {
        const std::string page = readFile(fs::path("site") / name);
        for (auto match = std::sregex_iterator(page.begin(), page.end(), link); match != std::sregex_iterator(); ++match) {
            const std::string target = decodeLink((*match)[1]);
            EXPECT_TRUE(fs::is_regular_file(fs::path("site") / target)) << name << " links to " << target;
            ++links;
        }
    }
    // The lower bound keeps the test from passing when the pattern matches few links or none, in
    // which case the loop would have checked next to nothing.
    EXPECT_GT(links, 100);
}

TEST_F(EndToEnd, ScenePageThatCannotBeWrittenIsReportedAndTheRestIsWritten) {
    // Made before the run, this folder blocks the scene page of ship.ma and no other page.
    fs::create_directories("site/ship.ma.html");
    const ProgramResult run = documentExamples();
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("ERROR writing site/ship.ma.html: Is a directory\n", run.standardError);
    // The ship.ma.html listed here is the blocking folder itself. No node page of that scene is
    // expected, while the other two scenes have all of theirs.
    EXPECT_EQ(withSitePages({"crate.ma.html", "crate.ma.html_crate.html", "crate.ma.html_crate_wood.html", "dock.mb.html",
                             "dock.mb.html_crate-crate.html", "dock.mb.html_crate-crate_wood.html", "dock.mb.html_dock.html",
                             "dock.mb.html_lanternShape.html", "ship.ma.html"}),
              filesIn("site"));
    // The to-do page still carries the entries of the scene whose page failed: its content comes
    // from the scenes read, not from the pages written.
    EXPECT_NE(std::string::npos, readFile("site/todo.html").find("<a href=\"ship.ma.html_ship.html\">ship</a>"));
}

// Scenes that share a file name each get a page of their own, named by their folders; one
// given twice is documented once; a name left shared by a hostile path is reported with both.
TEST_F(EndToEnd, ScenesThatShareAFileNameGetAPageEach) {
    // Page names take as many parent folders as are needed to differ, joined by dots. The two
    // model.ma files need chair and table, two levels up, giving chair.model.model.ma and
    // table.model.model.ma. Of the b.ma files, lib/a/b.ma becomes a.b.ma, which is already the
    // plain name of lib/a.b.ma, so those two collide.
    for (const char* path : {"assets/chair/model/model.ma", "assets/table/model/model.ma", "lib/a.b.ma", "lib/a/b.ma", "other/b.ma"}) {
        writeFile(path, MayaAsciiWriter().node("transform", "n").notes("\\todo check").text());
    }
    const ProgramResult run =
        runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-od", "site", "assets", "assets/chair/model/../model/model.ma", "lib", "other"});
    // The shared page is what fails the run; a scene given again brings a warning and would leave
    // the status at 0.
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("assets/chair/model/../model/model.ma: warning: given again; the scene is documented once\n"
              "ERROR two scenes share the page site/a.b.ma.html: lib/a.b.ma and lib/a/b.ma\n",
              run.standardError);
    // The colliding name appears once with its node page, so five scenes leave four scene pages.
    EXPECT_EQ(withSitePages({"a.b.ma.html", "a.b.ma.html_n.html", "chair.model.model.ma.html", "chair.model.model.ma.html_n.html",
                             "other.b.ma.html", "other.b.ma.html_n.html", "table.model.model.ma.html", "table.model.model.ma.html_n.html"}),
              filesIn("site"));
    // The longer page name must be used wherever a page is linked: in the file list, which still
    // shows the path as given, in the to-do list, and in both directions between scene page and
    // node page.
    EXPECT_NE(std::string::npos, readFile("site/files.html").find("<a href=\"chair.model.model.ma.html\">assets/chair/model/model.ma</a>"));
    EXPECT_NE(std::string::npos, readFile("site/todo.html").find("<a href=\"table.model.model.ma.html_n.html\">n</a>"));
    EXPECT_NE(std::string::npos, readFile("site/chair.model.model.ma.html").find("<a href=\"chair.model.model.ma.html_n.html\">n</a>"));
    EXPECT_NE(std::string::npos, readFile("site/chair.model.model.ma.html_n.html").find("<a HREF=\"chair.model.model.ma.html\">"));
}

TEST_F(EndToEnd, UnreadableScenesAreNotDocumentedUnderTheirName) {
    writeFile("good.ma", MayaAsciiWriter().node("transform", "a").notes("\\todo keep").text());
    // Node b is complete before the file breaks off inside its notes, so the reader has already
    // seen a node when it fails. What it read must still not reach the site.
    writeFile("cut.ma", MayaAsciiWriter().node("transform", "b").raw("\tsetAttr \".nts\" -type \"string\" \"cut").cutText());
    writeFile("old.mb", "FOR4");
    // The good scene comes first and three bad ones follow: cut short, absent, and too short for
    // its header. One error pair for each, in the order given, shows that a failure does not stop
    // the scenes after it.
    const ProgramResult run = runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-od", "site", "-f", "good.ma", "-f", "cut.ma", "-f", "gone.ma", "-f", "old.mb"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("cut.ma:3: error: file ends inside a string\nERROR opening scene file cut.ma\n"
              "gone.ma: error: cannot open: No such file or directory\nERROR opening scene file gone.ma\n"
              "old.mb: offset 0: error: not a Maya binary scene file (\"Maya\" does not follow its first header)\n"
              "ERROR opening scene file old.mb\n",
              run.standardError);
    EXPECT_EQ(withSitePages({"good.ma.html", "good.ma.html_a.html"}),
              filesIn("site"));
    const std::string files = readFile("site/files.html");
    EXPECT_EQ(std::string::npos, files.find("cut.ma"));
    EXPECT_NE(std::string::npos, readFile("site/todo.html").find("<i>keep \n"));
}

// Replaces each occurrence of from, which must not be empty, or the loop would not end. The search
// resumes after the inserted text, so a replacement that contains from is not replaced again.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// One scene, written once in each format: nodes of types the binary type table knows,
// notes on created and on default nodes, a texture, an intermediate shape, a reference.
TEST_F(EndToEnd, BinaryAndAsciiScenesGiveTheSamePages) {
    const std::string notes = "\\brief The hull\n\\author Ana\n\\date 2026-12-01\n\\todo seal the seams\n"
                              "\\notes oak\nplanks\n\\requires crate.ma";
    // Both scenes reference this file, so it must be on disk before either run. Its node turns up
    // in them as crate:crate, with the colon written as a dash in the page name.
    writeFile("crate.ma", MayaAsciiWriter().node("transform", "crate").notes("\\todo paint the crate").text());
    MayaAsciiWriter ascii;
    ascii.reference("crate.ma", "crate", "crateRN");
    ascii.node("transform", "hull");
    ascii.node("mesh", "hullShape", "hull").notes(notes);
    ascii.node("mesh", "hullShapeOrig", "hull").setBoolean("io", true);
    ascii.node("nurbsSurface", "sailShape", "hull");
    ascii.node("pointLight", "lampShape", "hull");
    ascii.node("blinn", "paint");
    ascii.node("file", "wood").setString("ftn", "tex/oak.png");
    ascii.select(":time1").notes("\\todo retime");
    writeFile("scene.ma", ascii.text());
    // This test uses the 64-bit layout and the one on shared short names the 32-bit one, so
    // between them both are read by the whole program.
    MayaBinaryWriter binary(MayaBinaryWriter::Variant::Iff64);
    // The nodes mirror the ASCII scene one for one and in the same order, with four-letter tags
    // for the types: XFRM for transform, DMSH for mesh, RTFT for file. A node added to one scene
    // must be added to the other, or the pages will differ.
    binary.reference("crate.ma", "crate", "crateRN");
    binary.node("XFRM", "hull").end();
    binary.node("DMSH", "hullShape", "hull").notes(notes).end();
    binary.node("DMSH", "hullShapeOrig", "hull").setDouble("io", 1).end();
    binary.node("NSRF", "sailShape", "hull").end();
    binary.node("POIT", "lampShape", "hull").end();
    binary.node("RBLN", "paint").end();
    binary.node("RTFT", "wood").setString("ftn", "tex/oak.png").end();
    binary.select(":time1").notes("\\todo retime").end();
    writeFile("scene.mb", binary.bytes());

    for (const char* format : {"ma", "mb"}) {
        const ProgramResult run = runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-od", std::string("site_") + format, "-f", std::string("scene.") + format});
        EXPECT_EQ(0, run.exitStatus) << format;
        EXPECT_EQ("", run.standardOutput + run.standardError) << format;
    }
    const std::vector<std::string> asciiPages = filesIn("site_ma");
    // Only nodes with notes get a page. paint, wood and the lamp have none, while time1 has one
    // although the scene merely selects it.
    EXPECT_EQ(withSitePages({"scene.ma.html", "scene.ma.html_crate-crate.html", "scene.ma.html_hullShape.html", "scene.ma.html_time1.html"}),
              asciiPages);
    std::vector<std::string> binaryPages;
    for (const std::string& page : asciiPages) binaryPages.push_back(replaced(page, "scene.ma", "scene.mb"));
    EXPECT_EQ(binaryPages, filesIn("site_mb"));
    for (const std::string& page : asciiPages) {
        // The scene's own name is the one difference allowed between the two sites. The reference
        // to crate.ma is left alone by the replacement and must match as it is.
        EXPECT_EQ(replaced(readFile(fs::path("site_ma") / page), "scene.ma", "scene.mb"),
                  readFile(fs::path("site_mb") / replaced(page, "scene.ma", "scene.mb")))
            << page;
    }
    // Equal pages could be equally wrong, so the values are checked once as well. The mesh count
    // is 1 although two are written, because hullShapeOrig is marked intermediate.
    const std::string scenePage = readFile("site_mb/scene.mb.html");
    for (const char* expected : {"Number Of Meshes         = 1", "Number Of Nurbs Surfaces = 1", "Number Of Materials      = 2",
                                 "Number Of Lights         = 1", "tex/oak.png", "crate.ma"}) {
        EXPECT_NE(std::string::npos, scenePage.find(expected)) << expected << "\n" << scenePage;
    }
}

// Documented nodes that share a short name under different parents, in both formats: each
// has its entry, its page and its to-do; a second root node of a name is reported.
TEST_F(EndToEnd, SameShortNamesAreEachDocumentedInBothFormats) {
    // Each geo can be told apart by its parent, hero or cart. The two twin nodes sit at the root
    // with no parent to add, so they end up with the same page name.
    MayaAsciiWriter ascii;
    ascii.node("transform", "chars").node("transform", "hero", "chars").node("mesh", "geo", "hero").notes("\\todo hero geo");
    ascii.node("transform", "props").node("transform", "cart", "props").node("mesh", "geo", "cart").notes("\\todo cart geo");
    ascii.node("transform", "twin").notes("\\todo first").node("transform", "twin").notes("\\todo second");
    writeFile("scene.ma", ascii.text());
    MayaBinaryWriter binary(MayaBinaryWriter::Variant::Iff32);
    binary.node("XFRM", "chars").end().node("XFRM", "hero", "chars").end().node("DMSH", "geo", "hero").notes("\\todo hero geo").end();
    binary.node("XFRM", "props").end().node("XFRM", "cart", "props").end().node("DMSH", "geo", "cart").notes("\\todo cart geo").end();
    binary.node("XFRM", "twin").notes("\\todo first").end().node("XFRM", "twin").notes("\\todo second").end();
    writeFile("scene.mb", binary.bytes());

    for (const std::string format : {"ma", "mb"}) {
        const std::string scene = "scene." + format;
        const ProgramResult run = runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-od", "site_" + format, "-f", scene});
        EXPECT_EQ(1, run.exitStatus) << format;
        // A root node's page name has nothing before its dot, hence _.twin.html, just as its label
        // is |twin. This collision alone makes the status 1; the geo nodes cause no message.
        EXPECT_EQ("ERROR two nodes share the page site_" + format + "/" + scene + ".html_.twin.html\n", run.standardError);
        EXPECT_EQ(withSitePages({scene + ".html", scene + ".html_.twin.html", scene + ".html_cart.geo.html", scene + ".html_hero.geo.html"}),
                  filesIn("site_" + format));
        const std::string todo = readFile("site_" + format + "/todo.html");
        // Each entry starts at the tail of the link, past the scene's name, so the same text
        // serves both formats. Page names join parent and node with a dot, labels with a bar. For
        // twin, the first node's to-do is looked for.
        for (const std::string entry : {"cart.geo.html\">cart|geo</a></b><br>        <i>cart geo \n",
                                        "hero.geo.html\">hero|geo</a></b><br>        <i>hero geo \n",
                                        "_.twin.html\">|twin</a></b><br>        <i>first \n"}) {
            EXPECT_NE(std::string::npos, todo.find(entry)) << entry << " in\n" << todo;
        }
    }
}

// A scene saved in code page 932 gives UTF-8 pages that declare it.
TEST_F(EndToEnd, CodePageScenesGiveUtf8Pages) {
    writeFile("japanese.ma", japaneseScene());
    const ProgramResult run = runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-od", "site", "-f", "japanese.ma"});
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ("", run.standardError);
    // The whole site is compared as bytes, so both the converted text and the character set the
    // pages declare are covered.
    expectSameFiles(kSource / "tests" / "expected" / "japanese", "site");
}

}  // namespace
