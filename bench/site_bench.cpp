// The whole documentation run measured against the machine's floor. For each scene size it
// writes a scene (in both formats), then times, side by side:
//   1. the run: bin/telvorin -q -od OUT/ -f scene.EXT
//   2. the same run with its report and the check: bin/telvorin -q -od OUT/ -json REPORT -check -f scene.EXT
//   3. the read floor: cat of the scene and its referenced files to /dev/null
//   4. the write floor: bin/write_floor creating the same files (names and sizes) in a fresh folder
//   5. the safe write floor: the same, each through a temporary file renamed over it
// and prints a table (also written to RESULTS, by default site-bench.md in the current folder).
//
//   site_bench [--quick | --size FOLDER] [--results RESULTS]
// (--size measures the one size whose folder name is FOLDER, say 200mb-20k)
//
// Scenes and outputs go to site-bench/ in the current folder; scenes are kept for the next run.

#include "ChildProcess.h"
#include "SceneReadAhead.h"
#include "SceneGenerator.h"
#include "Usage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bench::SceneFormat;
using bench::SceneSpec;

constexpr int kRuns = 5;

struct Size {
    const char* label;
    const char* folder;
    SceneSpec spec;
};

SceneSpec spec(std::uintmax_t megabytes, unsigned nodes, unsigned textures, unsigned lights, unsigned children) {
    SceneSpec scene;
    scene.geometryBytes = megabytes << 20;
    scene.documentedNodes = nodes;
    scene.textures = textures;
    scene.lights = lights;
    scene.childFiles = children;
    return scene;
}

struct Measured {
    std::string size;
    std::string format;
    double megabytes = 0;
    unsigned documentedNodes = 0;
    std::uintmax_t pages = 0;
    std::uintmax_t pageBytes = 0;
    double runSeconds = 0;
    double reportRunSeconds = 0;
    // The -json run writing its findings as SARIF too, and the run as JUnit XML.
    double sarifRunSeconds = 0;
    double junitRunSeconds = 0;
    double readFloorSeconds = 0;
    double writeFloorSeconds = 0;
    double safeWriteFloorSeconds = 0;
    double peakResidentMegabytes = 0;
    double reportPeakResidentMegabytes = 0;
    bool failed = false;
};

Measured measure(const Size& size, SceneFormat format, const fs::path& work) {
    const std::string folder = (work / size.folder / (bench::extensionOf(format) + 1)).string();
    std::vector<std::string> files;
    const std::string scene = folder + "/scene" + bench::extensionOf(format);
    // A scene is kept for the next run only once it was written whole: a benchmark stopped
    // while writing leaves no marker, and the scene is written again.
    const fs::path written = fs::path(folder) / "written-2";
    if (!fs::exists(written)) {
        std::printf("writing %s ...\n", scene.c_str());
        std::fflush(stdout);
        files = bench::writeScene(folder, size.spec, format);
        std::ofstream(written).put('\n');
    } else {
        files.push_back(scene);
        for (unsigned child = 0; child < size.spec.childFiles; ++child) {
            files.push_back(folder + "/child_" + std::to_string(child) + bench::extensionOf(format));
        }
    }
    Measured result;
    result.size = size.label;
    result.format = bench::extensionOf(format);
    result.documentedNodes = size.spec.documentedNodes;
    for (const std::string& file : files) result.megabytes += static_cast<double>(fs::file_size(file)) / 1e6;

    const std::string bin = bench::programFolder();
    const fs::path out = work / "out";
    const fs::path floorOut = work / "floor";
    const fs::path manifest = work / "pages.txt";
    const auto fresh = [](const fs::path& path) { return [path] { fs::remove_all(path); }; };
    std::vector<std::string> cat{"cat"};
    cat.insert(cat.end(), files.begin(), files.end());
    // Quiet, as pipelines run it: the summary line would have the run write a report too.
    bench::Timing run({bin + "/telvorin", "-q", "-od", out.string() + "/", "-f", scene});
    const std::vector<std::string> reportArguments{
        bin + "/telvorin", "-q", "-od", out.string() + "/", "-json", (work / "report.json").string(), "-check", "-f", scene};
    bench::Timing reportRun(reportArguments);
    std::vector<std::string> sarifArguments = reportArguments;
    sarifArguments.insert(sarifArguments.end() - 2, {"--sarif", (work / "report.sarif").string()});
    std::vector<std::string> junitArguments = reportArguments;
    junitArguments.insert(junitArguments.end() - 2, {"--junit", (work / "report.xml").string()});
    bench::Timing sarifRun(sarifArguments);
    bench::Timing junitRun(junitArguments);
    bench::Timing readFloor(cat);
    bench::Timing writeFloor({bin + "/write_floor", floorOut.string(), manifest.string()});
    bench::Timing safeWriteFloor({bin + "/write_floor", "--safe", floorOut.string(), manifest.string()});

    // The first run tells the write floor which pages to write; then the five take turns,
    // so that a slow spell of the machine falls on all of them alike.
    run.run(fresh(out), result.failed);
    std::ofstream pages(manifest);
    for (const auto& entry : fs::directory_iterator(out)) {
        ++result.pages;
        result.pageBytes += entry.file_size();
        pages << entry.file_size() << ' ' << entry.path().filename().string() << '\n';
    }
    pages.close();
    for (int round = 0; round < kRuns; ++round) {
        if (round > 0) run.run(fresh(out), result.failed);
        reportRun.run(fresh(out), result.failed);
        sarifRun.run(fresh(out), result.failed);
        junitRun.run(fresh(out), result.failed);
        readFloor.run([] {}, result.failed);
        writeFloor.run(fresh(floorOut), result.failed);
        safeWriteFloor.run(fresh(floorOut), result.failed);
    }
    result.runSeconds = run.best();
    result.peakResidentMegabytes = run.peak();
    result.reportRunSeconds = reportRun.best();
    result.reportPeakResidentMegabytes = reportRun.peak();
    result.sarifRunSeconds = sarifRun.best();
    result.junitRunSeconds = junitRun.best();
    result.readFloorSeconds = readFloor.best();
    result.writeFloorSeconds = writeFloor.best();
    result.safeWriteFloorSeconds = safeWriteFloor.best();
    fs::remove_all(out);
    fs::remove_all(floorOut);
    for (const char* output : {"report.json", "report.sarif", "report.xml"}) fs::remove(work / output);
    return result;
}

std::string table(const std::vector<Measured>& rows) {
    std::ostringstream text;
    char line[512];
    text << "| scene | format | MB | documented nodes | pages | run s | read floor s | write floor s | run / floors "
            "| MB/s | pages/s | ms per MB | µs per page | peak RSS MB | RSS target MB | -json run s | -json / run "
            "| -json peak RSS MB | +SARIF / -json | +JUnit / -json | safe write floor s | run / safe floors |\n"
            "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Measured& row : rows) {
        std::snprintf(line, sizeof line,
                      "| %s | %s | %.1f | %u | %ju | %.3f | %.3f | %.3f | %.2f%s | %.0f | %.0f | %.2f | %.1f | %.1f | %.1f "
                      "| %.3f | %.2f | %.1f | %.2f | %.2f | %.3f | %.2f |\n",
                      row.size.c_str(), row.format.c_str(), row.megabytes, row.documentedNodes, row.pages, row.runSeconds,
                      row.readFloorSeconds, row.writeFloorSeconds,
                      row.runSeconds / (row.readFloorSeconds + row.writeFloorSeconds), row.failed ? " (FAILED)" : "",
                      row.megabytes / row.runSeconds, static_cast<double>(row.pages) / row.runSeconds,
                      1000 * row.runSeconds / row.megabytes, 1e6 * row.runSeconds / static_cast<double>(row.pages),
                      row.peakResidentMegabytes, 32 + row.documentedNodes / 1024.0, row.reportRunSeconds,
                      row.reportRunSeconds / row.runSeconds, row.reportPeakResidentMegabytes,
                      row.sarifRunSeconds / row.reportRunSeconds, row.junitRunSeconds / row.reportRunSeconds, row.safeWriteFloorSeconds,
                      row.runSeconds / (row.readFloorSeconds + row.safeWriteFloorSeconds));
        text << line;
    }
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    std::string only;
    std::string results = "site-bench.md";
    const char* const synopsis = "site_bench [--quick | --size FOLDER] [--results RESULTS]";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--results") == 0 && i + 1 < argc) {
            results = argv[++i];
        } else {
            const bool valueMissing = std::strcmp(argv[i], "--size") == 0 || std::strcmp(argv[i], "--results") == 0;
            return bench::usage(synopsis, argv[i], valueMissing ? "needs a value" : "argument not understood");
        }
    }
    std::vector<Size> sizes =
        quick ? std::vector<Size>{{"5 MB, 500 nodes", "5mb-500", spec(5, 500, 10, 5, 2)}}
              : std::vector<Size>{{"25 MB, 2k nodes", "25mb-2k", spec(25, 2000, 20, 10, 4)},
                                  {"100 MB, 10k nodes", "100mb-10k", spec(100, 10000, 100, 20, 8)},
                                  {"200 MB, 20k nodes", "200mb-20k", spec(200, 20000, 200, 40, 16)},
                                  {"1 MB, 50k nodes", "1mb-50k", spec(1, 50000, 50, 10, 4)}};
    if (!only.empty()) {
        sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [&](const Size& size) { return only != size.folder; }), sizes.end());
        if (sizes.empty()) {
            std::fprintf(stderr, "site_bench: no size %s\n", only.c_str());
            return 2;
        }
    }
    const fs::path work = fs::absolute("site-bench");
    std::vector<Measured> rows;
    for (const Size& size : sizes) {
        for (SceneFormat format : {SceneFormat::Ascii, SceneFormat::Binary}) rows.push_back(measure(size, format, work));
    }
    const std::string text = table(rows);
    std::printf("\n%s", text.c_str());
    std::ofstream file(results);
    file << "# Whole-run benchmark\n\nMeasured by `scripts/bench.sh` (`build-release/bin/site_bench`) on a machine with "
         << host::ScenesReadAhead::processors() << " cores. Each figure is the best of " << kRuns
         << " runs, the seven programs taking turns, with the files in the page cache; peak RSS is the run's largest. The floors are `cat` of the "
            "scene and its referenced files, and `write_floor` creating the run's pages again (same names, same sizes) "
            "in a fresh folder, plainly and (safe) each through a temporary file renamed over it. The -json columns are the same run writing its report and checking every file the scene names (all present) as well; +SARIF and +JUnit are that run writing the SARIF file, or the JUnit file, too. Notes carry text beyond ASCII and characters pages escape; every fourth texture is a `<UDIM>` path beyond ASCII with two tiles on disk.\n\n"
         << text;
    std::printf("\nwritten to %s\n", results.c_str());
    const bool failed = std::any_of(rows.begin(), rows.end(), [](const Measured& row) { return row.failed; });
    return failed ? 1 : 0;
}
