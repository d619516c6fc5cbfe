#include "ReaderBench.h"

#include "BenchMeasures.h"

#include <cstdio>
#include <filesystem>

namespace bench {

int runReaderBench(const ReaderBench& bench, int argc, char** argv) {
    const std::string folder = "bench-mesh-heavy";
    const std::string path = argc > 1 ? argv[1] : folder + "/scene" + extensionOf(bench.format);
    if (argc <= 1 && !std::filesystem::exists(path)) {
        std::printf("writing %s ...\n", path.c_str());
        SceneSpec spec;
        spec.geometryBytes = std::uintmax_t(200) << 20;
        writeScene(folder, spec, bench.format);
    }
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;

    const double floorSeconds = bestSecondsOfCommand(bench.floorCommand + " '" + path + "' > /dev/null");
    std::size_t nodes = 0;
    bool read = false;
    const double readSeconds = bestSecondsOf([&] {
        host::Scene scene;
        host::Diagnostics diagnostics;
        read = bench.reader({path, nullptr, {}}, scene, diagnostics);
        nodes = scene.nodeCount();
    });

    const std::string ratio = "reader / " + bench.floorName + ":";
    std::printf("file:              %s (%.1f MB, %zu nodes, %s)\n", path.c_str(), megabytes, nodes, read ? "read" : "NOT READ");
    std::printf("%-18s %.3f s  %.0f MB/s\n", (bench.floorName + ":").c_str(), floorSeconds, megabytes / floorSeconds);
    std::printf("%-18s %.3f s  %.0f MB/s\n", "reader:", readSeconds, megabytes / readSeconds);
    std::printf("%-18s %.2f\n", ratio.c_str(), floorSeconds / readSeconds);
    std::printf("%-18s %.1f MB\n", "peak resident:", peakResidentMegabytes());
    return read ? 0 : 1;
}

}  // namespace bench
