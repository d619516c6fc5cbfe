// The merge of a sharded run at library scale: SHARDS synthetic shard reports of SCENES
// scenes in all (each scene in a folder of its own, one documented node with a to-do, a
// texture looked up), written by the shards' own report writer, then merged by bin/telvorin
// --merge with the report. Prints the merge's time and peak memory, best of three.
//
//   merge_bench [SCENES [SHARDS]]      (default: 1000000 scenes in 100 shards)
//
// The shard reports go to merge-bench/ in the current folder and are kept for the next run.

#include "ChildProcess.h"
#include "Records.h"
#include "Site.h"
#include "Usage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

telvorin::SceneRecord syntheticScene(std::size_t index, const std::string& pages) {
    telvorin::SceneRecord record;
    record.scenePath = "/show/assets/asset" + std::to_string(index / 10) + "/v" + std::to_string(index % 10) + "/model.ma";
    record.pagePath = pages + "asset" + std::to_string(index / 10) + ".v" + std::to_string(index % 10) + ".model.ma.html";
    record.meshCount = 3;
    record.materialCount = 1;
    record.insertNode({"root", "transform", "Props team", "2026-12-01", "check the pivot ", "An asset. ", "", "", {}, -1});
    record.insertTexture("tex", "sourceimages/wood.png");
    record.fileLookups["sourceimages/wood.png"] = {"/show/sourceimages/wood.png", telvorin::Presence::Present, "project", {}};
    return record;
}

void writeShards(const fs::path& work, std::size_t scenes, std::size_t shards) {
    const std::string pages = (work / "site").generic_u8string() + "/";
    for (std::size_t shard = 1; shard <= shards; ++shard) {
        telvorin::ShardReport report(pages, {shard, shards, scenes, "synthetic"});
        const telvorin::ShardBlock block = telvorin::shardBlock(scenes, shard, shards);
        for (std::size_t index = block.begin; index < block.end; ++index) {
            const telvorin::SceneRecord record = syntheticScene(index, pages);
            report.addScene({record.scenePath, &record, "", std::nullopt}, {}, {}, {});
        }
        telvorin::RunLog log;
        log.pagesWritten = 2 * (block.end - block.begin);
        if (!report.finish(log, telvorin::RunStatus::Success)) {
            std::fprintf(stderr, "merge_bench: %s\n", log.failures.back().finding.message.c_str());
            std::exit(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* const synopsis = "merge_bench [SCENES [SHARDS]]";
    if (argc > 3) return bench::usage(synopsis, argv[3]);
    const std::size_t scenes = argc > 1 ? bench::countOf(argv[1]) : 1000000;
    const std::size_t shards = argc > 2 ? bench::countOf(argv[2]) : 100;
    if (scenes == 0) return bench::usage(synopsis, argv[1], "is not a count");
    if (shards == 0) return bench::usage(synopsis, argv[2], "is not a count");
    const fs::path work = fs::absolute("merge-bench") / (std::to_string(scenes) + "-in-" + std::to_string(shards));
    if (!fs::exists(work / "written")) {
        std::printf("writing %zu shard reports of %zu scenes ...\n", shards, scenes);
        std::fflush(stdout);
        fs::remove_all(work);
        fs::create_directories(work / "site");
        writeShards(work, scenes, shards);
        std::ofstream(work / "written").put('\n');
    }
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(work / "site" / ".telvorin")) bytes += entry.file_size();
    const std::string program = bench::programFolder() + "/telvorin";
    bench::Timing merge({program, "-q", "--merge", "-o", (work / "site").string(), "--json", (work / "report.json").string()});
    bool failed = false;
    for (int round = 0; round < 3; ++round) merge.run([] {}, failed);
    std::printf("| scenes | shards | shard reports MB | merge s | us per scene | peak RSS MB |\n|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| %zu | %zu | %.0f | %.2f | %.2f | %.1f |\n", scenes, shards, bytes / 1e6, merge.best(), 1e6 * merge.best() / scenes,
                merge.peak());
    return failed ? 1 : 0;
}
