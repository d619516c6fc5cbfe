// Time and memory per node on scenes of many nodes: plain nodes (createNode alone) from 1 000
// to 10 million, read by read_scene; documented nodes (a notes attribute each, three
// statements) from 1 000 to a million, read by read_scene and documented by the whole run.
// Each figure is one fresh process; memory per node is its peak over the node count.
//
//   node_bench [--quick]    (--quick stops at 100 000 nodes)
//
// Scenes go to node-bench/ in the current folder and are kept for the next run.

#include "ChildProcess.h"
#include "MayaAsciiWriter.h"
#include "Usage.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Readers refuse a scene of more than 10 million nodes, the 39 every scene starts with
// included: the largest plain scene stays just under.
constexpr std::size_t kLargestPlain = 10'000'000 - 100;

std::string notesFor(std::size_t i) {
    const std::string name = "crate" + std::to_string(i);
    return "\\brief Crate " + name + " for the harbour set, stacked by the north quay.\n\\author Jo Marsh\n"
           "\\date 2026-12-01\n\\notes Weathered planks; the lid shares one UV set with the body.\n\\todo weld " + name;
}

fs::path sceneOf(const fs::path& folder, const char* kind, std::size_t nodes) {
    const fs::path path = folder / (std::string(kind) + "-" + std::to_string(nodes) + ".ma");
    const fs::path marker = path.string() + ".written";
    if (fs::exists(marker)) return path;
    std::printf("writing %s ...\n", path.string().c_str());
    std::fflush(stdout);
    {
        std::ofstream out(path, std::ios::binary);
        scenewriter::MayaAsciiWriter file(out);
        const bool documented = std::strcmp(kind, "documented") == 0;
        for (std::size_t i = 0; i < nodes; ++i) {
            file.node("transform", (documented ? "crate" : "n") + std::to_string(i));
            if (documented) file.notes(notesFor(i));
        }
        file.finish();
    }
    std::ofstream(marker).put('\n');
    return path;
}

void row(const char* kind, std::size_t nodes, const char* what, const bench::ChildRun& run) {
    std::printf("| %s | %zu | %s | %.3f | %.3f | %.1f | %.0f |%s\n", kind, nodes, what, run.seconds,
                1e6 * run.seconds / static_cast<double>(nodes), run.peakResidentMegabytes,
                run.peakResidentMegabytes * 1048576.0 / static_cast<double>(nodes), run.exitStatus == 0 ? "" : " FAILED");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (argc > 1 + quick) return bench::usage("node_bench [--quick]", argv[1 + quick]);
    const fs::path folder = "node-bench";
    fs::create_directories(folder);
    const std::string bin = bench::programFolder();
    std::vector<std::size_t> plain{1000, 10000, 100000};
    std::vector<std::size_t> documented{1000, 10000, 100000};
    if (!quick) {
        plain.insert(plain.end(), {1000000, kLargestPlain});
        documented.push_back(1000000);
    }
    std::printf("| nodes | count | measured | s | µs per node | peak MB | bytes per node |\n|---|---:|---|---:|---:|---:|---:|\n");
    bool failed = false;
    for (std::size_t nodes : plain) {
        const bench::ChildRun run = bench::readSceneInChild(sceneOf(folder, "plain", nodes).string());
        row("plain", nodes, "read", run);
        failed |= run.exitStatus != 0;
    }
    for (std::size_t nodes : documented) {
        const fs::path scene = sceneOf(folder, "documented", nodes);
        const bench::ChildRun read = bench::readSceneInChild(scene.string());
        row("documented", nodes, "read", read);
        const fs::path out = folder / "out";
        fs::remove_all(out);
        const bench::ChildRun whole = bench::runChild({bin + "/telvorin", "-q", "-o", out.string(), scene.string()});
        row("documented", nodes, "whole run", whole);
        fs::remove_all(out);
        failed |= read.exitStatus != 0 || whole.exitStatus != 0;
    }
    return failed ? 1 : 0;
}
