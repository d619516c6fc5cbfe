// The site's overview pages (library, problems, references, authors), the links between
// scenes and the "Used By" sections, byte for byte, for a small library documented by the
// real telvorin program in one run, in three shards merged, and incrementally; and the pages
// checked by the Nu HTML Checker when TELVORIN_VNU_JAR names its jar.

#include "MayaAsciiWriter.h"
#include "SmallLibrary.h"
#include "TestSupport.h"

#include <cstdlib>

namespace {

using namespace testing_support;

const fs::path kExpected = fs::path(TELVORIN_SOURCE_DIR) / "tests" / "expected" / "overview";

ProgramResult telvorin(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "-q");
    arguments.insert(arguments.end(), kSmallLibrary.begin(), kSmallLibrary.end());
    return runProgram(TELVORIN_PROGRAM_PATH, arguments);
}

class OverviewPages : public ::testing::Test {
protected:
    OverviewPages() { writeSmallLibrary(); }
    // The site's files with the scratch folder's path shown as ROOT (missing files are named
    // by where they were looked for), into shown/, which is returned.
    fs::path shown(const fs::path& site) {
        fs::remove_all("shown");
        fs::create_directories("shown");
        for (const std::string& name : filesIn(site)) {
            if (fs::is_regular_file(site / name)) writeFile(fs::path("shown") / name, replaced(readFile(site / name), folder.path().string(), "ROOT"));
        }
        return "shown";
    }
    ScratchFolder folder;
};

// One run, and three shards merged: the same pages, those expected.
TEST_F(OverviewPages, OneRunAndAMergedRunWriteTheExpectedPages) {
    const ProgramResult whole = telvorin({"-o", "site", "--check"});
    EXPECT_EQ(1, whole.exitStatus) << whole.standardError;
    expectSameFiles(kExpected, shown("site"));
    fs::rename("site", "whole");
    for (const char* shard : {"1/3", "2/3", "3/3"}) telvorin({"-o", "site", "--check", "--shard", shard});
    EXPECT_EQ(1, telvorin({"-o", "site", "--check", "--merge"}).exitStatus);
    expectSameFiles(kExpected, shown("site"));
}

// Two of the pages are written beside the run's thread, but what fails is said in the pages'
// order all the same.
TEST_F(OverviewPages, PagesNotWrittenAreNamedInTheirOrder) {
    for (const char* page : {"library.html", "problems.html", "references.html", "authors.html"}) fs::create_directories(fs::path("site") / page);
    const ProgramResult run = telvorin({"-o", "site"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_NE(std::string::npos, run.standardError.find("ERROR writing site/library.html: Is a directory\n"
                                                        "ERROR writing site/problems.html: Is a directory\n"
                                                        "ERROR writing site/references.html: Is a directory\n"
                                                        "ERROR writing site/authors.html: Is a directory\n"))
        << run.standardError;
}

// Without the check nothing is marked missing, and the problems page says what was not looked for.
TEST_F(OverviewPages, AnUncheckedRunMarksNothingMissing) {
    EXPECT_EQ(1, telvorin({"-o", "site"}).exitStatus);
    EXPECT_EQ(std::string::npos, readFile("site/table.model.ma.html").find("(missing)"));
    const std::string problems = readFile("site/problems.html");
    EXPECT_NE(std::string::npos, problems.find("<h2>Missing Files</h2>\n<p>Not checked: the run was made without --check.</p>\n"));
    EXPECT_NE(std::string::npos, problems.find("<li>lib/shots/sh010/broken.ma: "));
}

// An incremental run keeps the pages of unchanged scenes but follows the library: a scene no
// longer referenced loses its "Used By" section, one newly missing texture gets its mark.
TEST_F(OverviewPages, IncrementalRunsFollowWhatUsesWhat) {
    const std::vector<std::string> incremental{"-o", "site", "--check", "--incremental"};
    EXPECT_EQ(1, telvorin(incremental).exitStatus);
    EXPECT_NE(std::string::npos, readFile("site/chair.model.ma.html").find("<h2>Used By</h2>"));
    scenewriter::MayaAsciiWriter rig;
    rig.node("transform", "rig").notes("\\brief The chair's rig, now on its own.");
    writeFile("lib/rigs/chair/rig.ma", rig.text());
    fs::remove("lib/props/chair/tex/wood.png");
    EXPECT_EQ(1, telvorin({"-o", "site", "--check", "--incremental", "--prune"}).exitStatus);
    EXPECT_EQ(1, telvorin({"-o", "full", "--check"}).exitStatus);
    fs::remove_all("site/.telvorin");
    expectSameFiles("full", "site");
    EXPECT_EQ(std::string::npos, readFile("site/chair.model.ma.html").find("<h2>Used By</h2>"));
    EXPECT_NE(std::string::npos, readFile("site/chair.model.ma.html").find("<i>props/chair/tex/wood.png</i>   <b>(missing)</b>"));
}

// The Nu HTML Checker finds nothing wrong with the new pages of the library and of the demo.
TEST_F(OverviewPages, TheNewPagesAreValidHtml) {
    const char* jar = std::getenv("TELVORIN_VNU_JAR");
    if (!jar) GTEST_SKIP() << "TELVORIN_VNU_JAR names no Nu HTML Checker";
    telvorin({"-o", "site", "--check"});
    copyExamples(folder.path());
    ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "demo", "--check", "examples"}).exitStatus);
    std::vector<std::string> arguments{"-jar", jar};
    for (const char* site : {"site", "demo"}) {
        for (const char* page : {"library.html", "problems.html", "references.html", "authors.html"}) {
            arguments.push_back((fs::path(site) / page).string());
        }
    }
    const ProgramResult checked = runProgram("/usr/bin/java", arguments);
    EXPECT_EQ(0, checked.exitStatus) << checked.standardError;
    EXPECT_EQ("", checked.standardError);
}

}  // namespace
