// Scenes read ahead, measured on a library of large geometry scenes (by default 200 of 20 MB,
// 4 GB): the run with --jobs 1 and with its default, beside cat of every scene, cat's time
// over the cores (the read floor when every core reads), and the write floor of the run's
// pages. Warm (the scenes in the page cache), then cold: before each cold run every scene's
// cached pages are dropped with posix_fadvise(POSIX_FADV_DONTNEED).
//
//   read_ahead_bench [--scenes N] [--megabytes M]
//
// Scenes go to read-ahead-bench/ in the current folder and are kept for the next run.

#include "ChildProcess.h"
#include "SceneReadAhead.h"
#include "SceneGenerator.h"
#include "Usage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;

// The library: one generated scene copied under names of its own, so that every scene has
// its pages.
std::vector<std::string> library(const fs::path& folder, unsigned scenes, unsigned megabytes) {
    // The marker's name carries both counts, so asking for another size, say 50x20 after 200x20,
    // finds no marker and writes the library anew.
    const fs::path marker = folder / ("written-" + std::to_string(scenes) + "x" + std::to_string(megabytes));
    std::vector<std::string> paths;
    for (unsigned i = 0; i < scenes; ++i) {
        // Three digits are a minimum: scene 7 is shot007.ma and scene 1000 is shot1000.ma. Even a
        // ten-digit index fits in the 32 bytes.
        char name[32];
        std::snprintf(name, sizeof name, "shot%03u.ma", i);
        paths.push_back((folder / "library" / name).string());
    }
    if (fs::exists(marker)) return paths;
    std::printf("writing %u scenes of %u MB into %s ...\n", scenes, megabytes, (folder / "library").string().c_str());
    std::fflush(stdout);
    // Clears a half-written library or one of another size, its marker included. The runs are
    // given the whole library folder, so leftover scenes would be measured too, and copy_file
    // throws when its target exists.
    fs::remove_all(folder);
    bench::SceneSpec spec;
    // Widened before the shift, since 4096 MB or more would overflow 32 bits. 20 MB becomes
    // 20,971,520 bytes.
    spec.geometryBytes = std::uintmax_t(megabytes) << 20;
    spec.documentedNodes = 20;
    spec.textures = 4;
    spec.lights = 2;
    const std::string first = bench::writeScene((folder / "one").string(), spec, bench::SceneFormat::Ascii).front();
    fs::create_directories(folder / "library");
    for (const std::string& path : paths) fs::copy_file(first, path);
    fs::remove_all(folder / "one");
    // Written last, so that a run stopped while copying leaves no marker and the next one starts
    // over.
    std::ofstream(marker).put('\n');
    return paths;
}

// Files that cannot be opened are skipped and stay cached.
void dropFromPageCache(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const int file = open(path.c_str(), O_RDONLY);
        if (file < 0) continue;
        // The kernel does not drop dirty pages, so freshly copied scenes must reach the disk
        // before the advice below can take effect.
        fdatasync(file);
        // A length of 0 reaches to the end of the file.
        posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
        close(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    unsigned scenes = 200;
    unsigned megabytes = 20;
    const char* const synopsis = "read_ahead_bench [--scenes N] [--megabytes M]";
    // Options come in pairs, a name and its number, hence the step of two.
    for (int i = 1; i < argc; i += 2) {
        unsigned* const value = std::strcmp(argv[i], "--scenes") == 0      ? &scenes
                                : std::strcmp(argv[i], "--megabytes") == 0 ? &megabytes
                                                                           : nullptr;
        if (value == nullptr) return bench::usage(synopsis, argv[i]);
        if (i + 1 == argc) return bench::usage(synopsis, argv[i], "needs a number");
        *value = static_cast<unsigned>(bench::countOf(argv[i + 1]));
        // Zero scenes would also leave cat without file arguments, waiting on standard input.
        if (*value == 0) return bench::usage(synopsis, argv[i + 1], "is not a count");
    }
    const fs::path work = "read-ahead-bench";
    const std::vector<std::string> paths = library(work, scenes, megabytes);
    double gigabytes = 0;
    // Decimal gigabytes, while --megabytes counts in units of 1,048,576 bytes: 200 scenes of 20 MB
    // hold about 4.19 GB of geometry.
    for (const std::string& path : paths) gigabytes += static_cast<double>(fs::file_size(path)) / 1e9;
    // The cores this process may run on: the read floor shares cat among them all.
    const unsigned cores = host::ScenesReadAhead::processors();

    const std::string bin = bench::programFolder();
    const fs::path out = work / "out";
    const fs::path floorOut = work / "floor";
    const fs::path manifest = work / "pages.txt";
    // Gives a preparation step that empties a folder, to be handed to Timing::run; the step holds
    // its own copy of the path.
    const auto fresh = [](const fs::path& path) { return [path] { fs::remove_all(path); }; };
    // An empty string leaves --jobs out, so that the program picks its own default.
    const auto telvorin = [&](const std::string& jobs) {
        std::vector<std::string> words{bin + "/telvorin", "-q", "-o", out.string()};
        if (!jobs.empty()) words.insert(words.end(), {"--jobs", jobs});
        words.push_back((work / "library").string());
        return bench::Timing(words);
    };
    std::vector<std::string> catArgv{"cat"};
    catArgv.insert(catArgv.end(), paths.begin(), paths.end());

    bool failed = false;
    bench::Timing oneJob = telvorin("1");
    bench::Timing defaultJobs = telvorin("");
    bench::Timing cat(catArgv);
    // Both write floors read the manifest, which is filled from the first run's pages below;
    // neither may run before that.
    bench::Timing writeFloor({bin + "/write_floor", floorOut.string(), manifest.string()});
    bench::Timing safeWriteFloor({bin + "/write_floor", "--safe", floorOut.string(), manifest.string()});
    // Counts as the first of this command's kRounds runs, which is why round 0 skips it below.
    oneJob.run(fresh(out), failed);
    std::ofstream pages(manifest);
    std::size_t pageCount = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        ++pageCount;
        pages << entry.file_size() << ' ' << entry.path().filename().string() << '\n';
    }
    // Flushes the list before write_floor, another process, reads it.
    pages.close();
    for (int round = 0; round < kRounds; ++round) {
        if (round > 0) oneJob.run(fresh(out), failed);
        defaultJobs.run(fresh(out), failed);
        cat.run([] {}, failed);
        writeFloor.run(fresh(floorOut), failed);
        safeWriteFloor.run(fresh(floorOut), failed);
    }

    // Timings of their own, so that the warm figures cannot become the best of the cold ones.
    bench::Timing coldOneJob = telvorin("1");
    bench::Timing coldDefaultJobs = telvorin("");
    bench::Timing coldCat(catArgv);
    for (int round = 0; round < kRounds; ++round) {
        // Each run reads the scenes back into the page cache, so they are dropped again before
        // every command, not once a round.
        coldOneJob.run([&] { fresh(out)(); dropFromPageCache(paths); }, failed);
        coldDefaultJobs.run([&] { fresh(out)(); dropFromPageCache(paths); }, failed);
        coldCat.run([&] { dropFromPageCache(paths); }, failed);
    }
    fs::remove_all(out);
    fs::remove_all(floorOut);

    std::printf("%u scenes, %.2f GB, %zu pages, %u cores; best of %d, the programs taking turns\n\n", scenes, gigabytes,
                pageCount, cores, kRounds);
    std::printf("| cache | --jobs 1 s | default s | cat s | cat / cores s | write floor s | safe write floor s | default / "
                "max(cat / cores, write floor) | default / max(cat / cores, safe write floor) | --jobs 1 / default | peak MB "
                "--jobs 1 | peak MB default |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    // Both rows use the warm loop's write floors; only the read floor changes with the cache.
    const auto row = [&](const char* cache, const bench::Timing& one, const bench::Timing& many, const bench::Timing& read) {
        // The larger of the two floors is the bound, not their sum. With cat at 4 s on 8 cores and
        // a write floor of 0.8 s, the floor is max(0.5, 0.8) = 0.8 s, and a default run of 1.2 s
        // prints 1.50.
        const double floor = std::max(read.best() / cores, writeFloor.best());
        const double safeFloor = std::max(read.best() / cores, safeWriteFloor.best());
        std::printf("| %s | %.2f | %.2f | %.2f | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f | %.1f | %.1f |\n", cache, one.best(),
                    many.best(), read.best(), read.best() / cores, writeFloor.best(), safeWriteFloor.best(), many.best() / floor,
                    many.best() / safeFloor, one.best() / many.best(), one.peak(), many.peak());
    };
    row("warm", oneJob, defaultJobs, cat);
    row("cold", coldOneJob, coldDefaultJobs, coldCat);
    // The table is printed even after a failed run; only the exit status tells.
    return failed ? 1 : 0;
}
