// A library documented in shards and merged, through the real telvorin program: the merged
// site and report are those of one run over the whole list, and a merge of an incomplete or
// mixed set of shard reports writes nothing.

#include "MayaAsciiWriter.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace scenewriter;

// 50 scenes in folders of their own, most named model.ma: to-dos, references to one another,
// textures found and missing, one scene named from its folder and its own name alike, and a
// few of many documented nodes, whose entries a run writes beside their pages and a merge
// does not.
void writeLibrary() {
    writeFile("lib/tex/wood.png", "png");
    std::string list;
    for (int i = 0; i < 50; ++i) {
        const std::string asset = "asset" + std::to_string(i / 5);
        const std::string scene = "lib/" + asset + "/v" + std::to_string(i % 5) + "/model.ma";
        MayaAsciiWriter writer;
        if (i % 7 == 3) writer.reference("../../asset0/v0/model.ma", "ref", "refRN");
        writer.node("transform", "root").notes(i % 3 == 0 ? "\\todo check asset " + std::to_string(i) : "\\brief An asset.");
        for (int part = 0; i % 10 == 6 && part < 40; ++part) {
            writer.node("transform", "part" + std::to_string(part), "root").notes("\\author Rigging\n\\todo part " + std::to_string(part));
        }
        writer.node("file", "tex").setString("ftn", i % 4 == 0 ? "../../tex/missing" + std::to_string(i) + ".png" : "../../tex/wood.png");
        writeFile(scene, writer.text());
        list += scene + "\n";
    }
    writeFile("list.txt", list);
}

ProgramResult telvorin(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "-q");
    return runProgram(TELVORIN_PROGRAM_PATH, arguments);
}

const std::vector<std::string> kWhole{"-o", "site", "--check", "--files-from", "list.txt"};

std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

class Library : public ::testing::Test {
protected:
    Library() { writeLibrary(); }
    // Runs shard K of N for each K given.
    void runShards(std::size_t shards, const std::vector<std::size_t>& which, const std::vector<std::string>& list = kWhole) {
        for (const std::size_t shard : which) {
            const ProgramResult run = telvorin(with(list, {"--shard", std::to_string(shard) + "/" + std::to_string(shards)}));
            EXPECT_EQ(3, run.exitStatus) << run.standardError;
        }
    }
    ScratchFolder folder;
};

TEST_F(Library, ShardedRunsMergedAreTheRunOfTheWholeList) {
    const ProgramResult whole = telvorin(with(kWhole, {"--json", "site/report.json", "--junit", "site/junit.xml"}));
    ASSERT_EQ(3, whole.exitStatus) << whole.standardError;
    fs::rename("site", "whole");
    for (const std::size_t shards : {1, 2, 7}) {
        std::vector<std::size_t> all;
        for (std::size_t shard = 1; shard <= shards; ++shard) all.push_back(shard);
        runShards(shards, all);
        // The merge reads no scene: the shards placed the findings in them.
        fs::rename("lib", "elsewhere");
        const ProgramResult merged = telvorin(with(kWhole, {"--merge", "--json", "site/report.json", "--junit", "site/junit.xml"}));
        fs::rename("elsewhere", "lib");
        EXPECT_EQ(whole.standardError, merged.standardError) << shards << " shards";
        EXPECT_EQ(3, merged.exitStatus) << shards << " shards";
        fs::remove_all("site/.telvorin");
        expectSameFiles("whole", "site");
        fs::remove_all("site");
    }
}

TEST_F(Library, AMergeOfMissingOrMixedShardsWritesNothing) {
    runShards(3, {1, 3});
    const std::vector<std::string> merge = with(kWhole, {"--merge", "--json", "site/report.json"});
    const auto sitePages = [] {
        std::vector<std::string> pages;
        for (const std::string& page : withSitePages({"report.json"})) {
            if (fs::exists(fs::path("site") / page)) pages.push_back(page);
        }
        return pages;
    };
    ProgramResult run = telvorin(merge);
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("ERROR shard 2 of 3 is missing: site/.telvorin/shard-2-of-3.json\n", run.standardError);
    EXPECT_EQ(std::vector<std::string>{}, sitePages());

    // Shard 2 of a list with one scene more.
    writeFile("lib/extra.ma", MayaAsciiWriter().text());
    writeFile("longer.txt", readFile("list.txt") + "lib/extra.ma\n");
    runShards(3, {2}, {"-o", "site", "--check", "--files-from", "longer.txt"});
    run = telvorin(merge);
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("ERROR shard 2 of 3 is of another scene list: site/.telvorin/shard-2-of-3.json\n", run.standardError);
    run = telvorin({"-o", "site", "--merge"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("ERROR site/.telvorin holds shard reports of more than one scene list; give the list to merge, or remove the old "
              "reports\n",
              run.standardError);
    EXPECT_EQ(std::vector<std::string>{}, sitePages());

    // A shard report cut short is no shard report.
    runShards(3, {2});
    const std::string shard = readFile("site/.telvorin/shard-2-of-3.json");
    writeFile("site/.telvorin/shard-2-of-3.json", shard.substr(0, shard.size() / 2));
    run = telvorin(merge);
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_NE(std::string::npos, run.standardError.find("\nERROR reading shard report site/.telvorin/shard-2-of-3.json: "
                                                        "[json.exception.parse_error"))
        << run.standardError;
    EXPECT_EQ(std::vector<std::string>{}, sitePages());

    runShards(3, {2});
    run = telvorin(merge);
    EXPECT_EQ(3, run.exitStatus) << run.standardError;
    EXPECT_EQ(withSitePages({"report.json"}), sitePages());
}

// Node "a|ma" of x.ma and scene "x.ma.html_a.ma" have one page: each shard finds it within
// itself, the merge across shards.
TEST_F(Library, APageOfASceneAndANodeInTwoShardsIsFound) {
    writeFile("x/x.ma", MayaAsciiWriter()
                            .node("transform", "a")
                            .node("transform", "ma", "a")
                            .notes("\\brief A node.")
                            .node("transform", "b")
                            .node("transform", "ma", "b")
                            .text());
    writeFile("x/x.ma.html_a.ma", MayaAsciiWriter().text());
    writeFile("two.txt", "x/x.ma\nx/x.ma.html_a.ma\n");
    const std::string shared = "ERROR a scene and a node share the page site/x.ma.html_a.ma.html\n";
    const ProgramResult whole = telvorin({"-o", "whole", "--files-from", "two.txt"});
    EXPECT_EQ(1, whole.exitStatus);
    EXPECT_EQ(replaced(shared, "site/", "whole/"), whole.standardError);
    for (const char* shard : {"1/2", "2/2"}) EXPECT_EQ(0, telvorin({"-o", "site", "--files-from", "two.txt", "--shard", shard}).exitStatus);
    const ProgramResult merged = telvorin({"-o", "site", "--files-from", "two.txt", "--merge"});
    EXPECT_EQ(1, merged.exitStatus);
    EXPECT_EQ(shared, merged.standardError);
}

// A shard's failure is the merge's: its status is the worst of the shards'.
TEST_F(Library, AShardThatFailedFailsTheMerge) {
    writeFile("lib/asset9/v2/model.ma", "//Maya ASCII 2024 scene\ncreateNode transform -n \"cut");
    runShards(2, {1});
    const ProgramResult failed = telvorin(with(kWhole, {"--shard", "2/2"}));
    EXPECT_EQ(1, failed.exitStatus);
    const ProgramResult merged = telvorin(with(kWhole, {"--merge"}));
    EXPECT_EQ(1, merged.exitStatus);
    EXPECT_NE(std::string::npos, merged.standardError.find("ERROR opening scene file lib/asset9/v2/model.ma\n")) << merged.standardError;
}

}  // namespace
