// A whole library in one run: 100, 1000, 5000 and 20 000 small scenes (about 20 KB each, five
// documented nodes, a texture and a reference), documented by bin/telvorin from their folder,
// best of three runs each. Prints the time and peak memory per run and the time per scene,
// which should stay flat as the library grows. With --memory: 20 000 and 200 000 tiny scenes
// without documented nodes, each its folder's model.ma (so that every page is named from its
// folders), and the memory the run holds per scene beyond a run of one. With --incremental: the
// 20 000 scenes in a full run, then --incremental runs with nothing changed, with the report,
// with one scene saved again, with one scene's to-do changed and with one scene's author
// changed, each against the full run (best of three).
//
//   library_bench [--quick | --memory | --incremental]      (--quick: 100 and 1000 scenes)
//
// Libraries go to library-bench/ in the current folder and are kept for the next run.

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

// One small scene: geometry text to about 20 KB, five documented nodes, a texture, and a
// reference to the library's shared prop.
std::string smallScene(unsigned index) {
    scenewriter::MayaAsciiWriter scene;
    scene.reference("../prop.ma", "prop", "propRN");
    for (unsigned node = 0; node < 5; ++node) {
        const std::string name = "asset" + std::to_string(index) + "_" + std::to_string(node);
        scene.node("transform", name)
            .notes("\\brief Asset " + name + " of the library.\n\\author Props team\n\\date 2026-12-01\n"
                   "\\requires prop.ma\n\\todo check the pivot of " + name);
        scene.node("mesh", name + "Shape", name);
    }
    scene.node("file", "texture").setString("ftn", "sourceimages/asset_" + std::to_string(index) + ".png");
    std::string text = scene.text();
    std::string geometry = "// geometry\n";
    while (geometry.size() < 19000) geometry += "// v 0.125 0.250 0.375 0.500 0.625 0.750 0.875 1.000\n";
    return text.insert(text.find("createNode"), geometry);
}

fs::path library(const fs::path& work, unsigned scenes) {
    const fs::path folder = work / std::to_string(scenes);
    const fs::path written = folder / "written";
    if (fs::exists(written)) return folder / "scenes";
    std::printf("writing %u scenes ...\n", scenes);
    std::fflush(stdout);
    fs::remove_all(folder);
    fs::create_directories(folder / "scenes");
    std::ofstream(folder / "prop.ma") << scenewriter::MayaAsciiWriter().node("transform", "prop").text();
    for (unsigned index = 0; index < scenes; ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "scene%05u.ma", index);
        std::ofstream(folder / "scenes" / name) << smallScene(index);
    }
    std::ofstream(written).put('\n');
    return folder / "scenes";
}

// A library of tiny scenes, each the model.ma of a folder of its own.
fs::path tinyLibrary(const fs::path& work, unsigned scenes) {
    const fs::path folder = work / ("tiny-" + std::to_string(scenes));
    if (fs::exists(folder / "written")) return folder / "scenes";
    std::printf("writing %u tiny scenes ...\n", scenes);
    std::fflush(stdout);
    fs::remove_all(folder);
    const std::string text = scenewriter::MayaAsciiWriter().node("transform", "t").text();
    for (unsigned index = 0; index < scenes; ++index) {
        const fs::path scene = folder / "scenes" / ("a" + std::to_string(index / 1000)) / ("v" + std::to_string(index % 1000));
        fs::create_directories(scene);
        std::ofstream(scene / "model.ma") << text;
    }
    std::ofstream(folder / "written").put('\n');
    return folder / "scenes";
}

int memoryPerScene(const fs::path& work, const std::string& program) {
    std::printf("| scenes | run s | peak RSS MB | KB per scene beyond one scene's run |\n|---:|---:|---:|---:|\n");
    bool failed = false;
    double onePeak = 0;
    for (const unsigned scenes : {1u, 20000u, 200000u}) {
        const fs::path folder = tinyLibrary(work, scenes);
        bench::Timing run({program, "-q", "-o", (work / "out").string(), folder.string()});
        for (int round = 0; round < 3; ++round) run.run([&] { fs::remove_all(work / "out"); }, failed);
        if (scenes == 1) onePeak = run.peak();
        std::printf("| %u | %.3f | %.1f | %.2f |\n", scenes, run.best(), run.peak(), scenes == 1 ? 0.0 : 1024 * (run.peak() - onePeak) / scenes);
        std::fflush(stdout);
    }
    fs::remove_all(work / "out");
    return failed ? 1 : 0;
}

int incrementalRuns(const fs::path& work, const std::string& program) {
    const fs::path folder = library(work, 20000);
    const fs::path out = work / "incremental";
    const std::vector<std::string> base{program, "-q", "-o", out.string()};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> argv = base;
        argv.insert(argv.end(), more.begin(), more.end());
        argv.push_back(folder.string());
        return argv;
    };
    bool failed = false;
    bench::Timing full(with({}));
    for (int round = 0; round < 3; ++round) full.run([&] { fs::remove_all(out); }, failed);
    bench::Timing first(with({"--incremental"}));
    for (int round = 0; round < 3; ++round) first.run([&] { fs::remove_all(out); }, failed);
    bench::Timing unchanged(with({"--incremental"}));
    for (int round = 0; round < 3; ++round) unchanged.run([] {}, failed);
    // With the report every record is read whole and every file of every scene looked up
    // again, as with --check.
    bench::Timing withReport(with({"--incremental", "--json", (work / "report.json").string()}));
    for (int round = 0; round < 3; ++round) withReport.run([] {}, failed);
    // A scene saved again: what the site reads of it stays, and so do the site's pages. Then
    // its to-do changed, which its rows of the site's pages show; then an author of it, which
    // the authors page orders by.
    const fs::path changed = folder / "scene00042.ma";
    bench::Timing oneChanged(with({"--incremental"}));
    for (int round = 0; round < 3; ++round) oneChanged.run([&] { std::ofstream(changed, std::ios::app) << "\n"; }, failed);
    const auto changedAfter = [&](const std::string& what, int round) {
        return [&changed, what, round] {
            std::string text = smallScene(42);
            std::ofstream(changed) << text.insert(text.find(what) + what.size(), " again (" + std::to_string(round) + ")");
        };
    };
    bench::Timing oneToDoChanged(with({"--incremental"}));
    for (int round = 0; round < 3; ++round) oneToDoChanged.run(changedAfter("check the pivot of asset42_0", round), failed);
    bench::Timing oneAuthorChanged(with({"--incremental"}));
    for (int round = 0; round < 3; ++round) oneAuthorChanged.run(changedAfter("asset42_0 of the library.\\n\\\\author Props team", round), failed);
    std::ofstream(changed) << smallScene(42);
    std::printf("| 20 000 scenes | run s | of the full run | peak RSS MB |\n|---|---:|---:|---:|\n");
    const auto row = [&](const char* name, const bench::Timing& timing) {
        std::printf("| %s | %.3f | %.1f %% | %.1f |\n", name, timing.best(), 100 * timing.best() / full.best(), timing.peak());
    };
    row("full run", full);
    row("first --incremental run (no state)", first);
    row("--incremental, nothing changed", unchanged);
    row("--incremental, one scene saved again", oneChanged);
    row("--incremental, one scene's to-do changed", oneToDoChanged);
    row("--incremental, one scene's author changed", oneAuthorChanged);
    row("--incremental --json, nothing changed", withReport);
    fs::remove_all(out);
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* const synopsis = "library_bench [--quick | --memory | --incremental]";
    if (argc > 2) return bench::usage(synopsis, argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "--incremental") == 0) {
        return incrementalRuns(fs::absolute("library-bench"), bench::programFolder() + "/telvorin");
    }
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) {
        return memoryPerScene(fs::absolute("library-bench"), bench::programFolder() + "/telvorin");
    }
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (argc > 1 && !quick) return bench::usage(synopsis, argv[1]);
    const std::vector<unsigned> sizes = quick ? std::vector<unsigned>{100, 1000} : std::vector<unsigned>{100, 1000, 5000, 20000};
    const fs::path work = fs::absolute("library-bench");
    const std::string program = bench::programFolder() + "/telvorin";
    std::printf("| scenes | run s | ms per scene | peak RSS MB |\n|---:|---:|---:|---:|\n");
    bool failed = false;
    for (const unsigned scenes : sizes) {
        const fs::path folder = library(work, scenes);
        bench::Timing run({program, "-q", "-o", (work / "out").string(), folder.string()});
        for (int round = 0; round < 3; ++round) run.run([&] { fs::remove_all(work / "out"); }, failed);
        std::printf("| %u | %.3f | %.3f | %.1f |\n", scenes, run.best(), 1000 * run.best() / scenes, run.peak());
        std::fflush(stdout);
    }
    fs::remove_all(work / "out");
    return failed ? 1 : 0;
}
