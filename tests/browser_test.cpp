// The demo site and a small library's site in a real browser: Debian's Chromium, headless,
// opens every page from disk and the checks read the DOM it built. Beside the examples,
// copies of a scene under file names that links must encode; beside the library, a scene
// whose name and notes try to run a script. Skipped when Chromium is not installed; nothing
// is installed here. Screenshots of scene pages, the to-do page and the library's overview
// pages go to build/screenshots/.

#include "ExampleScenes.h"
#include "MayaAsciiWriter.h"
#include "PageText.h"
#include "SmallLibrary.h"
#include "TestSupport.h"

#include <unistd.h>

#include <map>
#include <regex>

namespace {

using namespace testing_support;

const fs::path kSource = TELVORIN_SOURCE_DIR;
const fs::path kBrowser = "/usr/bin/chromium";

// Scene file names whose bytes a link must encode: a fragment, a query, percent and
// ampersand, a scheme-like colon, spaces and Japanese.
constexpr const char* kOddNames[] = {"shot#010.ma", "what?.ma", "R&D 50%.ma", "a:b.ma", "two words.ma",
                                     "\xe3\x82\xb7\xe3\x83\xa7\xe3\x83\x83\xe3\x83\x88.ma"};

class Browser {
public:
    explicit Browser(const fs::path& profile) : profile_(profile) {}

    // The page's DOM, serialised after Chromium loaded it.
    std::string dom(const fs::path& page) { return run({"--dump-dom", url(page)}).standardOutput; }
    bool screenshot(const fs::path& page, const fs::path& png) {
        return run({"--window-size=1280,900", "--screenshot=" + png.string(), url(page)}).exitStatus == 0 && fs::exists(png);
    }

private:
    // A file URL, encoded as the pages encode their links.
    static std::string url(const fs::path& page) { return "file://" + telvorin::encodeLink(fs::absolute(page).string()); }
    ProgramResult run(std::vector<std::string> arguments) {
        std::vector<std::string> flags{"--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                                       "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile_.string()};
        if (geteuid() == 0) flags.push_back("--no-sandbox");
        flags.insert(flags.end(), arguments.begin(), arguments.end());
        return runProgram(kBrowser.string(), flags);
    }
    fs::path profile_;
};

// Each page of site as the browser built it, by file name; false when one did not load.
bool loadSite(Browser& browser, const fs::path& site, std::map<std::string, std::string>& doms) {
    for (const std::string& page : filesIn(site)) {
        if (fs::path(page).extension() != ".html") continue;
        doms[page] = browser.dom(site / page);
        if (doms[page].find("<title>") == std::string::npos) {
            ADD_FAILURE() << page << " did not load:\n" << doms[page];
            return false;
        }
    }
    return true;
}

// What the links of a site's pages lead to.
struct Links {
    int all = 0;
    int toFiles = 0;
};

// Each link of the pages, as their DOM holds it: decoded, it names a file from site/: a page
// that loaded (at an element of its id, for a link to one), or a scene file.
Links expectLinksLead(const std::map<std::string, std::string>& doms, const fs::path& site) {
    const std::regex link("<a [^>]*href=\"([^\"]*)\"", std::regex::icase);
    Links links;
    for (const auto& [page, dom] : doms) {
        for (auto it = std::sregex_iterator(dom.begin(), dom.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string href = (*it)[1];
            const std::size_t hash = href.find('#');
            const std::string target = decodeLink(href.substr(0, hash));
            ++links.all;
            if (fs::path(target).extension() != ".html") {
                EXPECT_TRUE(fs::is_regular_file(site / target)) << page << " links to " << target;
                ++links.toFiles;
                continue;
            }
            const auto linked = doms.find(target);
            if (linked == doms.end()) {
                ADD_FAILURE() << page << " links to " << target << ", which is no page of the site";
                continue;
            }
            if (hash != std::string::npos) {
                EXPECT_NE(std::string::npos, linked->second.find("id=\"" + href.substr(hash + 1) + "\"")) << page << " links to " << href;
            }
        }
    }
    return links;
}

const fs::path kScreenshots = fs::path(TELVORIN_BUILD_DIR) / "screenshots";

// The text of a serialised DOM: tags dropped, runs of blanks made one space.
std::string textOf(const std::string& dom) {
    const std::string text = std::regex_replace(std::regex_replace(dom, std::regex("<[^>]*>"), " "), std::regex("\\s+"), " ");
    return text;
}

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBrowser)) GTEST_SKIP() << kBrowser << " is not installed";
        copyExamples(folder.path());
        std::vector<std::string> arguments{"-od", "site", "-f", "examples/ship.ma", "-f", "examples/crate.ma",
                                           "-f", "examples/dock.mb"};
        fs::create_directories("odd");
        for (const char* name : kOddNames) {
            fs::copy_file("examples/crate.ma", fs::path("odd") / name, fs::copy_options::none);
            arguments.insert(arguments.end(), {"-f", std::string("odd/") + name});
        }
        writeFile("japanese.ma", scenewriter::japaneseScene());
        arguments.insert(arguments.end(), {"-f", "japanese.ma"});
        const ProgramResult run = runProgram(TELVORIN_PROGRAM_PATH, arguments);
        ASSERT_EQ(0, run.exitStatus) << run.standardError;
    }
    ScratchFolder folder;
    Browser browser{folder.path() / "profile"};
};

TEST_F(BrowserTest, EveryLinkLeadsToAPageThatLoads) {
    std::map<std::string, std::string> doms;
    ASSERT_TRUE(loadSite(browser, "site", doms));
    const Links links = expectLinksLead(doms, "site");
    EXPECT_GT(links.all, 60);
    // At the foot of each scene page, the scene file.
    EXPECT_EQ(static_cast<int>(4 + std::size(kOddNames)), links.toFiles);
}

TEST_F(BrowserTest, ToDoPageListsEveryToDoOfTheDemoScenes) {
    const std::string text = textOf(browser.dom("site/todo.html"));
    struct ToDo {
        const char* scene;
        const char* node;
        const char* what;
    };
    // In page order: each scene's heading, then its to-dos.
    std::size_t at = 0;
    std::string scene;
    for (const ToDo& todo : std::vector<ToDo>{
             {"examples/ship.ma", "crate:crate", "bake an ambient occlusion map"},
             {"examples/ship.ma", "sail", "add a wind deformer"},
             {"examples/ship.ma", "ship", "weld the stern seam re-check the sail normals"},
             {"examples/crate.ma", "crate", "bake an ambient occlusion map"},
             {"examples/dock.mb", "crate:crate", "bake an ambient occlusion map"},
             {"examples/dock.mb", "dock", "replace the pile caps"},
             {"examples/dock.mb", "lanternShape", "animate the flicker"}}) {
        if (scene != todo.scene) {
            scene = todo.scene;
            at = text.find(scene, at);
            ASSERT_NE(std::string::npos, at) << scene << " in\n" << text;
        }
        at = text.find(std::string(todo.node) + " " + todo.what, at);
        ASSERT_NE(std::string::npos, at) << todo.node << ": " << todo.what << " in\n" << text;
    }

    fs::create_directories(kScreenshots);
    EXPECT_TRUE(browser.screenshot("site/ship.ma.html", kScreenshots / "ship.ma.html.png"));
    EXPECT_TRUE(browser.screenshot("site/dock.mb.html", kScreenshots / "dock.mb.html.png"));
    EXPECT_TRUE(browser.screenshot("site/todo.html", kScreenshots / "todo.html.png"));
}

// A scene saved in code page 932: the browser shows its notes as written.
TEST_F(BrowserTest, JapaneseNotesShowAsWritten) {
    const std::string text = textOf(browser.dom("site/japanese.ma.html_hull.html"));
    for (const char* written : {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\xA1\xE3\x83\xA2 "
                                "\xE3\x82\xBD\xE3\x83\xBC\xE3\x82\xB9",
                                "\xE9\xAB\x98\xE6\xA9\x8B", "\xE8\x88\xB9\xE4\xBD\x93\xE3\x81\xAE\xE6\xBA\xB6\xE6\x8E\xA5"}) {
        EXPECT_NE(std::string::npos, text.find(written)) << written << " in\n" << text;
    }
    fs::create_directories(kScreenshots);
    EXPECT_TRUE(browser.screenshot("site/japanese.ma.html_hull.html", kScreenshots / "japanese.ma.html_hull.html.png"));
}

// A scene name and notes that would run a script were they not escaped.
constexpr const char kScriptName[] = "lib/props/<img src=x onerror=\"document.title='SCRIPT-RAN'\">.ma";

class LibraryInBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBrowser)) GTEST_SKIP() << kBrowser << " is not installed";
        writeSmallLibrary();
        scenewriter::MayaAsciiWriter hostile;
        hostile.node("transform", "hostile").notes("\\brief <img src=x onerror=\"document.title='SCRIPT-RAN'\"> \\author <script>");
        hostile.node("file", "t").setString("ftn", "<img src=x onerror=\"document.title='SCRIPT-RAN'\">.png");
        writeFile(kScriptName, hostile.text());
        std::vector<std::string> arguments{"-q", "-o", "site", "--check"};
        arguments.insert(arguments.end(), kSmallLibrary.begin(), kSmallLibrary.end());
        ASSERT_EQ(1, runProgram(TELVORIN_PROGRAM_PATH, arguments).exitStatus);
    }
    ScratchFolder folder;
    Browser browser{folder.path() / "profile"};
};

// Every page loads, no script runs on any, and every link leads to a file that exists.
TEST_F(LibraryInBrowser, EveryLinkLeadsToAFileAndNoScriptRuns) {
    std::map<std::string, std::string> doms;
    ASSERT_TRUE(loadSite(browser, "site", doms));
    for (const auto& [page, dom] : doms) {
        EXPECT_EQ(std::string::npos, dom.find("<title>SCRIPT-RAN</title>")) << page;
        EXPECT_EQ(std::string::npos, dom.find("<script")) << page;
    }
    const Links links = expectLinksLead(doms, "site");
    EXPECT_GT(links.all, 100);
    fs::create_directories(kScreenshots);
    for (const char* page : {"index.html", "library.html", "problems.html", "references.html"}) {
        EXPECT_TRUE(browser.screenshot(fs::path("site") / page, kScreenshots / (std::string("library-") + page + ".png"))) << page;
    }
}

}  // namespace
