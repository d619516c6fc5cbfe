// Incremental runs through the real telvorin program: each run reopens exactly the scenes
// whose files changed, and writes the site a full run writes, byte for byte.

#include "MayaAsciiWriter.h"
#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;
using namespace scenewriter;

// Six scenes: two rigs referenced by the shots, a prop referenced by a rig (a reference two
// levels down), and a texture each.
void writeLibrary() {
    writeFile("lib/props/crate/model.ma", MayaAsciiWriter().node("transform", "crate").notes("\\todo weld the lid").text());
    writeFile("lib/rigs/hero/rig.ma", MayaAsciiWriter()
                                          .reference("../../props/crate/model.ma", "crate", "crateRN")
                                          .node("transform", "hero")
                                          .notes("\\brief The hero.")
                                          .text());
    writeFile("lib/rigs/boat/rig.ma", MayaAsciiWriter().node("transform", "boat").notes("\\todo rig the sail").text());
    for (const char* shot : {"sh010", "sh020", "sh030"}) {
        MayaAsciiWriter writer;
        writer.reference("../../rigs/hero/rig.ma", "hero", "heroRN");
        if (std::string(shot) != "sh010") writer.reference("../../rigs/boat/rig.ma", "boat", "boatRN");
        writer.node("transform", shot).notes(std::string("\\todo light ") + shot);
        writer.node("file", "tex").setString("ftn", "sourceimages/" + std::string(shot) + ".png");
        writeFile(std::string("lib/shots/") + shot + "/model.ma", writer.text());
    }
}

ProgramResult telvorin(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-q", "--json", "report.json", "--check"});
    return runProgram(TELVORIN_PROGRAM_PATH, arguments);
}

// The scenes the report says were taken from the state.
std::vector<std::string> reused() {
    std::vector<std::string> scenes;
    const nlohmann::json report = nlohmann::json::parse(readFile("report.json"));
    for (const auto& scene : report["scenes"]) {
        if (scene.value("reused", false)) scenes.push_back(scene["path"]);
    }
    return scenes;
}

// The report without what an incremental run says of itself: which scenes it reused and
// how many pages it wrote.
std::string reportOfAnyRun(const std::string& folder) {
    std::string report = replaced(readFile("report.json"), folder + "/", "site/");
    report = std::regex_replace(report, std::regex(" *\"reused\": (true|false),\n"), "");
    return std::regex_replace(report, std::regex("\"pagesWritten\": [0-9]+"), "\"pagesWritten\": N");
}

class Incremental : public ::testing::Test {
protected:
    Incremental() { writeLibrary(); }
    // An incremental run into site/, then a full run into full/: the same pages and report.
    void runAndCompare(const std::vector<std::string>& options, const std::vector<std::string>& expectReused, int status = 3) {
        std::vector<std::string> arguments{"-o", "site", "--incremental"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("lib");
        const ProgramResult incremental = telvorin(arguments);
        EXPECT_EQ(status, incremental.exitStatus) << incremental.standardError;
        EXPECT_EQ(expectReused, reused());
        const std::string report = reportOfAnyRun("site");
        fs::remove_all("full");
        std::vector<std::string> full{"-o", "full"};
        for (const std::string& option : options) {
            if (option != "--prune") full.push_back(option);
        }
        full.push_back("lib");
        EXPECT_EQ(status, telvorin(full).exitStatus);
        EXPECT_EQ(reportOfAnyRun("full"), report);
        fs::rename("site/.telvorin", "state");
        expectSameFiles("full", "site");
        fs::rename("state", "site/.telvorin");
    }
    // Files keep their time to the nanosecond, but a change made at once may land on the same
    // tick of a coarse clock: each change waits past one.
    static void touch(const fs::path& file) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        writeFile(file, readFile(file) + "\n");
    }
    ScratchFolder folder;
};

const std::vector<std::string> kAll{"lib/props/crate/model.ma", "lib/rigs/boat/rig.ma", "lib/rigs/hero/rig.ma",
                                    "lib/shots/sh010/model.ma", "lib/shots/sh020/model.ma", "lib/shots/sh030/model.ma"};

TEST_F(Incremental, EachRunReopensWhatChangedAndWritesWhatAFullRunWrites) {
    runAndCompare({}, {});
    runAndCompare({}, kAll);

    // A shot changed: it alone is opened.
    touch("lib/shots/sh020/model.ma");
    runAndCompare({}, {kAll[0], kAll[1], kAll[2], kAll[3], kAll[5]});

    // The prop two references down: every scene that loads it.
    touch("lib/props/crate/model.ma");
    runAndCompare({}, {kAll[1]});

    // A page deleted: the scene's record is taken, its pages written again.
    fs::remove("site/sh010.model.ma.html_sh010.html");
    runAndCompare({}, kAll);
    EXPECT_TRUE(fs::exists("site/sh010.model.ma.html_sh010.html"));

    // A texture appears: nothing is opened, and the check finds it.
    writeFile("lib/shots/sh010/sourceimages/sh010.png", "png");
    runAndCompare({}, kAll);
    // It goes again: nothing is opened, and its finding is placed at its line as before.
    fs::remove("lib/shots/sh010/sourceimages/sh010.png");
    runAndCompare({}, kAll);

    // Another mapping: every scene is opened again.
    runAndCompare({"--map", "S:/show=/mnt/show"}, {});
}

TEST_F(Incremental, AScenePrunedOrKeptAndAStateThatCannotBeUsed) {
    runAndCompare({}, {});
    // A new rig named as an old one: the old one's pages move to names from their folders.
    writeFile("lib/rigs/extra/boat/rig.ma", MayaAsciiWriter().node("transform", "spare").text());
    runAndCompare({"--prune"}, kAll);
    EXPECT_FALSE(fs::exists("site/boat.rig.ma.html")) << "pruned: boat's page is now rigs.boat.rig.ma.html";

    // A scene gone: its pages stay, unless pruned, by this run or a later one; nothing the
    // state does not list is removed.
    fs::remove_all("lib/rigs/extra");
    ASSERT_EQ(3, telvorin({"-o", "site", "--incremental", "lib"}).exitStatus);
    EXPECT_TRUE(fs::exists("site/extra.boat.rig.ma.html"));
    writeFile("site/mine.html", "not a page of the state");
    ASSERT_EQ(3, telvorin({"-o", "site", "--incremental", "--prune", "lib"}).exitStatus);
    EXPECT_TRUE(fs::exists("site/mine.html"));
    fs::remove("site/mine.html");
    runAndCompare({"--prune"}, kAll);

    // A state cut short: a warning, and every scene is opened.
    const std::string state = readFile("site/.telvorin/state.json");
    writeFile("site/.telvorin/state.json", state.substr(0, state.size() / 2));
    const ProgramResult run = telvorin({"-o", "site", "--incremental", "lib"});
    EXPECT_EQ(3, run.exitStatus);
    EXPECT_NE(std::string::npos, run.standardError.find("site/.telvorin/state.json: warning: ")) << run.standardError;
    EXPECT_NE(std::string::npos, run.standardError.find("; every scene is opened\n")) << run.standardError;
    EXPECT_EQ(std::vector<std::string>{}, reused());

    // A scene's line spoilt inside a state that ends as a state does: found as the scenes are
    // looked for, by a run that would have written nothing and by one with the report alike.
    for (const bool withReport : {false, true}) {
        ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "site", "--incremental", "lib"}).exitStatus);
        const std::string kept = readFile("site/.telvorin/state.json");
        const std::size_t third = kept.find(",{\"path\":", kept.find(",{\"path\":") + 1);
        ASSERT_NE(std::string::npos, third);
        writeFile("site/.telvorin/state.json", kept.substr(0, third) + ",{\"ptah\":" + kept.substr(third + 9));
        const ProgramResult spoilt = withReport ? telvorin({"-o", "site", "--incremental", "lib"})
                                                : runProgram(TELVORIN_PROGRAM_PATH, {"-o", "site", "--incremental", "lib"});
        EXPECT_NE(std::string::npos, spoilt.standardError.find("state.json: warning: a scene has no path; every scene is opened\n"))
            << spoilt.standardError;
        if (withReport) {
            EXPECT_EQ(std::vector<std::string>{}, reused());
        } else {
            EXPECT_NE(std::string::npos, spoilt.standardError.find("(0 unchanged)")) << spoilt.standardError;
        }
    }
}

// Runs without the report or the check write only the site's own pages for unchanged scenes,
// and copy their records into the next state as they were: a later run with the report finds
// every record whole.
TEST_F(Incremental, RunsWithoutTheReportCopyUnchangedRecords) {
    const std::vector<std::string> plain{"-o", "site", "--incremental", "lib"};
    const auto summary = [](const ProgramResult& run) { return timeMasked(run.standardError); };
    EXPECT_EQ("telvorin: 6 scenes documented (0 unchanged), 28 pages in site/, 0 warnings (T s)\n",
              summary(runProgram(TELVORIN_PROGRAM_PATH, plain)));
    EXPECT_EQ("telvorin: 6 scenes documented (6 unchanged), 1 page in site/, 0 warnings (T s)\n",
              summary(runProgram(TELVORIN_PROGRAM_PATH, plain)));
    fs::remove("site/hero.rig.ma.html_hero.html");
    EXPECT_EQ("telvorin: 6 scenes documented (6 unchanged), 10 pages in site/, 0 warnings (T s)\n",
              summary(runProgram(TELVORIN_PROGRAM_PATH, plain)));
    ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "full", "lib"}).exitStatus);
    fs::rename("site/.telvorin", "state");
    expectSameFiles("full", "site");
    fs::rename("state", "site/.telvorin");
    runAndCompare({}, kAll);
}

// With the report and the check, a scene reused keeps its record's line while its files are
// found as the last run found them, and has it written anew when they are not, its pages kept
// or not: either way the state is the one a first run leaves.
TEST_F(Incremental, RunsWithTheCheckKeepRecordsWhoseFilesAreFoundAlike) {
    const auto scenesOfState = [](const std::string& site) {
        std::string state = replaced(readFile(site + "/.telvorin/state.json"), site + "/", "site/");
        // Its last line gives the site's pages as they were left, to the nanosecond.
        state.erase(state.rfind("\n", state.size() - 2));
        return state;
    };
    const auto sameAsAFirstRun = [&] {
        fs::remove_all("fresh");
        ASSERT_EQ(3, telvorin({"-o", "fresh", "--incremental", "lib"}).exitStatus);
        EXPECT_EQ(scenesOfState("fresh"), scenesOfState("site"));
    };
    const std::vector<std::string> checked{"-o", "site", "--incremental", "lib"};
    ASSERT_EQ(3, telvorin(checked).exitStatus);
    ASSERT_EQ(3, telvorin(checked).exitStatus);
    EXPECT_EQ(kAll, reused());
    sameAsAFirstRun();
    // The texture appears, then moves beside its scene: found either way, so its pages stay.
    writeFile("lib/shots/sh010/sourceimages/sh010.png", "png");
    ASSERT_EQ(3, telvorin(checked).exitStatus);
    sameAsAFirstRun();
    fs::rename("lib/shots/sh010/sourceimages/sh010.png", "lib/shots/sh010/sh010.png");
    ASSERT_EQ(3, telvorin(checked).exitStatus);
    EXPECT_EQ(kAll, reused());
    sameAsAFirstRun();
}

// A reused scene's findings are placed at the lines the last run found for them: its file is
// not read again for them. A change that keeps the file's size and time shows it.
TEST_F(Incremental, FindingsOfAReusedSceneKeepTheirLines) {
    const auto textureLine = [] {
        const nlohmann::json report = nlohmann::json::parse(readFile("report.json"));
        for (const auto& finding : report["findings"]) {
            if (finding["scene"] == "lib/shots/sh020/model.ma" && finding["node"] == "tex") return finding["line"];
        }
        return nlohmann::json();
    };
    const std::vector<std::string> checked{"-o", "site", "--incremental", "lib"};
    ASSERT_EQ(3, telvorin(checked).exitStatus);
    const std::string first = reportOfAnyRun("site");
    EXPECT_EQ(8, textureLine());
    const fs::path shot = "lib/shots/sh020/model.ma";
    const fs::file_time_type modified = fs::last_write_time(shot);
    std::string text = readFile(shot);
    text[text.find('\t')] = '\n';
    writeFile(shot, text);
    fs::last_write_time(shot, modified);
    ASSERT_EQ(3, telvorin(checked).exitStatus);
    EXPECT_EQ(kAll, reused());
    EXPECT_EQ(8, textureLine());
    EXPECT_EQ(first, reportOfAnyRun("site"));
    // Opened again, it is placed by the file as it is now.
    fs::remove_all("site/.telvorin");
    ASSERT_EQ(3, telvorin(checked).exitStatus);
    EXPECT_EQ(9, textureLine());
}

// A run of which nothing changed writes the index alone and leaves the state as it was; the
// site's other pages are kept only while they are the last incremental run's own, and only for
// the same scenes in the same order.
TEST_F(Incremental, NothingChangedKeepsTheSiteAsTheLastRunLeftIt) {
    const auto run = [](const std::vector<std::string>& scenes) {
        std::vector<std::string> arguments{"-o", "site", "--incremental"};
        arguments.insert(arguments.end(), scenes.begin(), scenes.end());
        return timeMasked(runProgram(TELVORIN_PROGRAM_PATH, arguments).standardError);
    };
    const auto sameAsAFullRun = [](const std::vector<std::string>& scenes) {
        fs::remove_all("full");
        std::vector<std::string> arguments{"-q", "-o", "full"};
        arguments.insert(arguments.end(), scenes.begin(), scenes.end());
        ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, arguments).exitStatus);
        fs::rename("site/.telvorin", "state");
        expectSameFiles("full", "site");
        fs::rename("state", "site/.telvorin");
    };
    const std::vector<std::string> library{"lib"};
    const std::vector<std::string> reordered{"lib/shots", "lib/rigs", "lib/props"};
    const auto written = [](int pages, int unchanged) {
        return "telvorin: 6 scenes documented (" + std::to_string(unchanged) + " unchanged), " + std::to_string(pages) +
               (pages == 1 ? " page" : " pages") + " in site/, 0 warnings (T s)\n";
    };
    EXPECT_EQ(written(28, 0), run(library));
    const std::string state = readFile("site/.telvorin/state.json");
    EXPECT_EQ(written(1, 6), run(library));
    EXPECT_EQ(state, readFile("site/.telvorin/state.json"));
    sameAsAFullRun(library);

    struct Step {
        const char* what;
        std::function<void()> change;
        const std::vector<std::string>& scenes;
        int pages;
        int unchanged;
    };
    const Step steps[] = {
        {"a run without --incremental marked the missing files: its pages are not this run's, and it dropped the state",
         [] { ASSERT_EQ(3, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "site", "--check", "lib"}).exitStatus); }, library, 28, 0},
        {"then nothing changed", [] {}, library, 1, 6},
        {"a site page written again by another hand, byte for byte",
         [] {
             const std::string page = readFile("site/library.html");
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             writeFile("site/library.html", page);
         },
         library, 7, 6},
        {"the same scenes in another order list otherwise", [] {}, reordered, 7, 6},
        {"a site page gone", [] { fs::remove("site/authors.html"); }, reordered, 7, 6},
        {"a rig changed, and the shots that load it", [] { touch("lib/rigs/boat/rig.ma"); }, reordered, 19, 3},
        {"a scene page gone", [] { fs::remove("site/sh030.model.ma.html"); }, reordered, 12, 6},
        {"and nothing since", [] {}, reordered, 1, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(written(step.pages, step.unchanged), run(step.scenes));
        sameAsAFullRun(step.scenes);
    }
}

// A few scenes changed whose records the site reads as before (saved again, say) are opened
// again and their pages written, and the site's pages stay as the last run left them. Where
// what the site reads changed within the scene's own rows (a to-do), those rows are replaced
// where they lie on the site's pages; where it reaches beyond them (a reference), the site's
// pages are made again, the other scenes' pages kept. Where a scene other scenes use changed
// (its page's "Used By" section), or where one no longer opens, the run takes the scenes
// opened in their turn, each opened once. Each run writes what a full run writes.
TEST_F(Incremental, FewScenesChangedKeepTheSitePagesOrEditThemWhereTheyLie) {
    const std::vector<std::string> plain{"-o", "site", "--incremental", "lib"};
    ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, plain).exitStatus);
    const std::string sh010 = "lib/shots/sh010/model.ma";
    const std::string sh030 = "lib/shots/sh030/model.ma";
    const std::string notOpened = "ERROR opening scene file " + sh030;
    const std::string allSitePages = "authors.html files.html library.html problems.html references.html todo.html";
    struct Step {
        const char* what;
        std::function<void()> change;
        int status;
        const char* unchangedAndWritten;
        std::string sitePagesWritten;
    };
    const Step steps[] = {
        {"a shot saved again", [&] { touch(sh010); }, 0, "5 unchanged, 5 pages", ""},
        {"two shots saved again",
         [&] {
             touch(sh010);
             touch(sh030);
         },
         0, "4 unchanged, 10 pages", ""},
        {"and nothing since", [] {}, 0, "6 unchanged, 1 page", ""},
        {"a shot's to-do changed", [&] { writeFile(sh010, replaced(readFile(sh010), "light sh010", "light sh010 again")); }, 0,
         "5 unchanged, 6 pages", "todo.html"},
        {"two shots' to-dos changed, one of them to two to-dos: the library counts them",
         [&] {
             writeFile(sh010, replaced(readFile(sh010), "light sh010 again", "light sh010 once more \\\\todo grade it"));
             writeFile(sh030, replaced(readFile(sh030), "light sh030", "light sh030 again"));
         },
         0, "4 unchanged, 12 pages", "library.html todo.html"},
        {"that shot now loads the boat too: the boat's page is used by it",
         [&] {
             writeFile(sh010, replaced(readFile(sh010), "file -r", "file -r -ns \"boat\" -rfn \"boatRN\" \"../../rigs/boat/rig.ma\";\nfile -r"));
         },
         0, "5 unchanged, 12 pages", allSitePages},
        {"a rig the shots use saved again", [] { touch("lib/rigs/boat/rig.ma"); }, 0, "2 unchanged, 24 pages", allSitePages},
        {"a shot that no longer opens", [&] { writeFile(sh030, "createNode transform -n \"broken"); }, 1, "5 unchanged, 7 pages", allSitePages},
        {"the shot mended", [&] { writeFile(sh030, replaced(readFile("lib/shots/sh020/model.ma"), "sh020", "sh030")); }, 0,
         "5 unchanged, 12 pages", allSitePages},
    };
    const auto stampsOfSitePages = [] {
        std::map<std::string, fs::file_time_type> stamps;
        for (const auto& entry : fs::directory_iterator("site")) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name != "index.html" && name.find(".ma.html") == std::string::npos) stamps[name] = entry.last_write_time();
        }
        return stamps;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::map<std::string, fs::file_time_type> before = stampsOfSitePages();
        step.change();
        const ProgramResult run = runProgram(TELVORIN_PROGRAM_PATH, plain);
        EXPECT_EQ(step.status, run.exitStatus) << run.standardError;
        std::smatch found;
        ASSERT_TRUE(std::regex_search(run.standardError, found, std::regex("\\(([0-9]+ unchanged)\\), ([0-9]+ pages?) "))) << run.standardError;
        EXPECT_EQ(step.unchangedAndWritten, found[1].str() + ", " + found[2].str());
        std::string written;
        for (const auto& [page, stamp] : stampsOfSitePages()) {
            if (before.count(page) == 0 || before.at(page) != stamp) written += (written.empty() ? "" : " ") + page;
        }
        EXPECT_EQ(step.sitePagesWritten, written);
        // The state is one JSON document still, of every scene.
        EXPECT_EQ(6u, nlohmann::json::parse(readFile("site/.telvorin/state.json"))["scenes"].size());
        // A scene opened before the run comes to it is not opened again.
        const std::size_t shown = run.standardError.find(notOpened);
        EXPECT_EQ(step.status != 0, shown != std::string::npos);
        EXPECT_EQ(std::string::npos, run.standardError.find(notOpened, shown == std::string::npos ? 0 : shown + 1));
        // (The pages of a scene that no longer opens stay until it opens again, or are pruned.)
        if (step.status != 0) continue;
        fs::remove_all("full");
        ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "full", "lib"}).exitStatus);
        fs::rename("site/.telvorin", "state");
        expectSameFiles("full", "site");
        fs::rename("state", "site/.telvorin");
    }
}

// A to-do page of megabytes is read in blocks to find a changed scene's section: one that lies
// across two blocks is found, and edited where it lies.
TEST_F(Incremental, ASectionAcrossTheBlocksReadIsEditedWhereItLies) {
    for (int scene = 0; scene < 40; ++scene) {
        writeFile("big/s" + std::to_string(scene) + ".ma",
                  MayaAsciiWriter().node("transform", "n").notes("\\todo " + std::string(40000, 'a' + scene % 26)).text());
    }
    const std::vector<std::string> plain{"-q", "-o", "site", "--incremental", "big"};
    ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, plain).exitStatus);
    // The scene whose section holds the first block's last byte.
    const std::string page = readFile("site/todo.html");
    const std::size_t blockEnd = std::size_t(1) << 20;
    ASSERT_GT(page.size(), blockEnd);
    const std::size_t section = page.rfind("<h2><a href=\"", blockEnd);
    const std::string scene = page.substr(section + 13, page.find(".html", section) - section - 13);
    ASSERT_EQ("s", scene.substr(0, 1)) << scene;
    const std::string path = "big/" + scene;
    const auto listed = fs::last_write_time("site/library.html");
    writeFile(path, replaced(readFile(path), "\\\\todo ", "\\\\todo again "));
    ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, plain).exitStatus);
    EXPECT_EQ(listed, fs::last_write_time("site/library.html"));
    EXPECT_NE(page, readFile("site/todo.html"));
    ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "full", "big"}).exitStatus);
    fs::rename("site/.telvorin", "state");
    expectSameFiles("full", "site");
}

// Past a few hundred scenes, what is unchanged is judged on other threads, both while the run
// looks for any change and, once one is found, batch by batch ahead of the run: a change in any
// of them, the last among them, is seen, and every other scene is taken as it was, in the last
// run's order or another (each batch's scenes then lie apart in the state).
TEST_F(Incremental, ManyScenesJudgedOnWorkers) {
    constexpr int kScenes = 1100;
    for (int scene = 0; scene < kScenes; ++scene) {
        writeFile("lib/many/s" + std::to_string(scene) + ".ma", MayaAsciiWriter().node("transform", "n").notes("\\brief b").text());
    }
    const std::vector<std::string> plain{"-o", "site", "--incremental", "lib"};
    const auto unchangedOf = [](const ProgramResult& run) {
        std::smatch found;
        if (!std::regex_search(run.standardError, found, std::regex("\\(([0-9]+) unchanged\\), ([0-9]+) pages? "))) return run.standardError;
        return found[1].str() + " unchanged, " + found[2].str() + " written";
    };
    ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, plain).exitStatus);
    EXPECT_EQ("1106 unchanged, 1 written", unchangedOf(runProgram(TELVORIN_PROGRAM_PATH, plain)));
    // The site reads a scene touched as it did: its two pages and the index are written.
    for (const int changed : {kScenes - 1, 300}) {
        touch("lib/many/s" + std::to_string(changed) + ".ma");
        EXPECT_EQ("1105 unchanged, 3 written", unchangedOf(runProgram(TELVORIN_PROGRAM_PATH, plain))) << changed;
    }
    ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "full", "lib"}).exitStatus);
    fs::rename("site/.telvorin", "state");
    expectSameFiles("full", "site");
    fs::rename("state", "site/.telvorin");

    // Every third scene first, then the others, each part backwards.
    std::vector<std::string> scenes;
    for (const auto& entry : fs::recursive_directory_iterator("lib")) {
        if (entry.is_regular_file() && entry.path().extension() == ".ma") scenes.push_back(entry.path().generic_string());
    }
    std::sort(scenes.begin(), scenes.end());
    std::vector<std::string> list;
    for (const int part : {0, 1}) {
        for (std::size_t i = scenes.size(); i-- > 0;) {
            if ((i % 3 == 0) == (part == 0)) list.push_back(scenes[i]);
        }
    }
    std::string listed;
    for (const std::string& scene : list) listed += scene + "\n";
    writeFile("list.txt", listed);
    const ProgramResult reordered = runProgram(TELVORIN_PROGRAM_PATH, {"-o", "site", "--incremental", "--files-from", "list.txt"});
    EXPECT_EQ(std::to_string(scenes.size()) + " unchanged", unchangedOf(reordered).substr(0, unchangedOf(reordered).find(',')));
    fs::remove_all("full");
    ASSERT_EQ(0, runProgram(TELVORIN_PROGRAM_PATH, {"-q", "-o", "full", "--files-from", "list.txt"}).exitStatus);
    fs::rename("site/.telvorin", "state");
    expectSameFiles("full", "site");
}

// A scene whose lines in the state are megabytes long, and a path the state writes with
// escapes, are found in it like any other.
TEST_F(Incremental, LongLinesAndEscapedPathsAreFoundInTheState) {
    writeFile("lib/big/model.ma", MayaAsciiWriter().node("transform", "big").notes("\\brief " + std::string(3u << 20, 'b')).text());
    writeFile("lib/odd \"quoted\" \\ \x01/model.ma", MayaAsciiWriter().node("transform", "odd").notes("\\brief odd").text());
    runAndCompare({}, {});
    std::vector<std::string> all{"lib/big/model.ma", "lib/odd \"quoted\" \\ \x01/model.ma"};
    all.insert(all.end(), kAll.begin(), kAll.end());
    runAndCompare({}, all);
}

// Paths given relative name other files from another folder: a run made there into the same
// site opens its own scenes, though the last run's files are all still there, unchanged.
TEST_F(Incremental, RelativePathsFromAnotherFolderAreOtherScenes) {
    const std::string site = (fs::current_path() / "site").string();
    ASSERT_EQ(3, telvorin({"-o", site, "--incremental", "lib"}).exitStatus);
    fs::create_directories("other");
    fs::copy("lib", "other/lib", fs::copy_options::recursive);
    writeFile("other/lib/rigs/boat/rig.ma", MayaAsciiWriter().node("transform", "boat").notes("\\todo paint the hull").text());
    const fs::path here = fs::current_path();
    fs::current_path("other");
    const ProgramResult run = telvorin({"-o", site, "--incremental", "lib"});
    const std::vector<std::string> reusedThere = reused();
    fs::current_path(here);
    EXPECT_EQ(3, run.exitStatus) << run.standardError;
    EXPECT_EQ(std::vector<std::string>{}, reusedThere);
    EXPECT_NE(std::string::npos, readFile("site/boat.rig.ma.html_boat.html").find("paint the hull"));
}

}  // namespace
