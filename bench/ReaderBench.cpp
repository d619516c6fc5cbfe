/*
 * Compares a scene reader with wc -l and cat on each scene and prints a table, ratios and
 * throughput. runReaderBench turns options away, scenesOf takes the scenes from the command line
 * or writes the missing default ones, and measure times one scene and prints its block. A failed
 * run marks that block and makes the exit status 1.
 */
#include "ReaderBench.h"

#include "BenchMeasures.h"
#include "ChildProcess.h"
#include "Usage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace bench {
namespace {

// Odd, so the median is a true middle run: 7 / 2 = 3, the fourth of the sorted times.
constexpr int kRuns = 7;

std::vector<std::string> scenesOf(const ReaderBench& bench, int argc, char** argv) {
    std::vector<std::string> scenes(argv + 1, argv + argc);
    if (!scenes.empty()) return scenes;
    struct Written {
        const char* folder;
        unsigned documentedNodes;
        bool applicationArrays;
    };
    std::vector<Written> written{{"bench-mesh-heavy", 0, false}, {"bench-documented", 20000, false}};
    if (bench.format == SceneFormat::Ascii) written.push_back({"bench-mesh-application", 0, true});
    for (const Written& scene : written) {
        const std::string path = std::string(scene.folder) + "/scene" + extensionOf(bench.format);
        // A scene already on disk is used as it is, so after a change to the spec or the generator
        // it must be deleted to be written anew.
        if (!std::filesystem::exists(path)) {
            std::printf("writing %s ...\n", path.c_str());
            std::fflush(stdout);
            SceneSpec spec;
            spec.geometryBytes = std::uintmax_t(200) << 20;
            spec.documentedNodes = scene.documentedNodes;
            spec.applicationArrays = scene.applicationArrays;
            writeScene(scene.folder, spec, bench.format);
        }
        scenes.push_back(path);
    }
    return scenes;
}

bool measure(const ReaderBench& bench, const std::string& path) {
    // Decimal megabytes, while the peak columns count 1024 kilobytes to the megabyte.
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    Timing lines({"wc", "-l", path});
    Timing cat({"cat", path});
    // This argv only names the program in a failure message; the runs come from readSceneInChild
    // through add.
    Timing reader({"read_scene", path});
    bool failed = false;
    // The first round only brings the file into the page cache.
    readSceneInChild(path);
    // Taking turns within a round spreads a slow spell of the machine over all three programs.
    for (int run = 0; run < kRuns; ++run) {
        lines.run([] {}, failed);
        cat.run([] {}, failed);
        reader.add(readSceneInChild(path), failed);
    }
    std::size_t nodes = 0;
    // Scene and diagnostics are built and destroyed inside the timed call, so each run starts
    // empty and the time includes freeing them.
    const double inProcess = bestSecondsOf([&] {
        host::Scene scene;
        host::Diagnostics diagnostics;
        bench.reader({path, nullptr, {}}, scene, diagnostics);
        nodes = scene.nodeCount();
    });
    const Timing& floor = bench.floorName == "cat" ? cat : lines;

    std::printf("file:      %s (%.1f MB, %zu nodes%s)\n", path.c_str(), megabytes, nodes, failed ? ", NOT READ" : "");
    std::printf("%-10s %8s %8s %8s %9s\n", "", "best s", "median s", "MB/s", "peak MB");
    const auto row = [&](const char* name, const Timing& runs) {
        std::printf("%-10s %8.3f %8.3f %8.0f %9.1f\n", name, runs.best(), runs.median(), megabytes / runs.best(), runs.peak());
    };
    row("wc -l", lines);
    row("cat", cat);
    row("reader", reader);
    std::printf("reader / %s: %.2f best, %.2f median (fresh process per read, %d reads)\n", bench.floorName.c_str(),
                reader.best() / floor.best(), reader.median() / floor.median(), kRuns);
    std::printf("in-process reader, best of 3: %.3f s, %.0f MB/s\n\n", inProcess, megabytes / inProcess);
    return !failed;
}

}  // namespace

int runReaderBench(const ReaderBench& bench, int argc, char** argv) {
    const char* const synopsis = bench.format == SceneFormat::Ascii ? "ma_read_bench [SCENE ...]" : "mb_read_bench [SCENE ...]";
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') return usage(synopsis, argv[i]);
    }
    bool everyRead = true;
    // measure stands left of && so that a failed scene does not keep the later ones from being
    // measured.
    for (const std::string& scene : scenesOf(bench, argc, argv)) everyRead = measure(bench, scene) && everyRead;
    std::printf("peak resident (this process): %.1f MB\n", peakResidentMegabytes());
    return everyRead ? 0 : 1;
}

}  // namespace bench
