// Reads a large mesh-heavy Maya ASCII scene and prints the reader's throughput beside that of
// `wc -l` on the same file, and the process's peak resident memory.
//
//   ma_read_bench [SCENE.ma]
//
// Without a scene it writes one of about 200 MB (bench-mesh-heavy.ma in the current folder)
// first. Run it twice so that the file is in the page cache for both readers.

#include "SceneFiles.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Meshes written the way the application saves them: vertex, edge and face arrays.
void writeMeshHeavyScene(const std::string& path, std::uintmax_t targetBytes) {
    std::ofstream out(path, std::ios::binary);
    out << "//Maya ASCII 2024 scene\n//Name: bench.ma\n//Codeset: UTF-8\n"
           "requires maya \"2024\";\ncurrentUnit -l centimeter -a degree -t film;\n";
    const int vertices = 20000;
    for (int mesh = 0; out.tellp() < static_cast<std::streamoff>(targetBytes); ++mesh) {
        const std::string name = "mesh" + std::to_string(mesh);
        out << "createNode transform -n \"" << name << "\";\n"
            << "\trename -uid \"00000000-0000-0000-0000-" << mesh << "\";\n"
            << "createNode mesh -n \"" << name << "Shape\" -p \"" << name << "\";\n"
            << "\tsetAttr -k off \".v\";\n"
            << "\tsetAttr \".io\" " << (mesh % 5 == 0 ? "yes" : "no") << ";\n"
            << "\tsetAttr -s " << vertices << " \".vt\";\n";
        for (int first = 0; first < vertices; first += 1000) {
            out << "\tsetAttr \".vt[" << first << ":" << first + 999 << "]\"";
            for (int v = first; v < first + 1000; ++v) {
                out << ((v % 7) ? " " : "\n\t\t") << -0.5 + (v % 97) * 0.0123 << " " << 0.25 * (v % 13) << " "
                    << -1.0 * (v % 31) / 7.0;
            }
            out << ";\n";
        }
        out << "\tsetAttr -s " << vertices / 4 << " -ch " << vertices << " \".fc[0:" << vertices / 4 - 1
            << "]\" -type \"polyFaces\" ";
        for (int f = 0; f < vertices / 4; ++f) out << "\n\t\tf 4 " << 4 * f << " " << 4 * f + 1 << " " << 4 * f + 2 << " " << 4 * f + 3;
        out << ";\n";
    }
    out << "// End of bench.ma\n";
}

double secondsOf(const std::function<void()>& work) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : "bench-mesh-heavy.ma";
    if (argc <= 1 && !std::filesystem::exists(path)) {
        std::printf("writing %s ...\n", path.c_str());
        writeMeshHeavyScene(path, std::uintmax_t(200) << 20);
    }
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;

    const std::string wc = "wc -l '" + path + "' > /dev/null";
    const double wcSeconds = secondsOf([&] {
        if (std::system(wc.c_str()) != 0) std::fprintf(stderr, "wc -l failed\n");
    });
    std::size_t nodes = 0;
    bool read = false;
    const double readSeconds = secondsOf([&] {
        host::Scene scene;
        host::Diagnostics diagnostics;
        read = host::readMayaAscii(path, scene, diagnostics);
        nodes = scene.nodeCount();
    });
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("file:              %s (%.1f MB, %zu nodes, %s)\n", path.c_str(), megabytes, nodes, read ? "read" : "NOT READ");
    std::printf("wc -l:             %.3f s  %.0f MB/s\n", wcSeconds, megabytes / wcSeconds);
    std::printf("reader:            %.3f s  %.0f MB/s\n", readSeconds, megabytes / readSeconds);
    std::printf("reader / wc -l:    %.2f\n", wcSeconds / readSeconds);
    std::printf("peak resident:     %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return read ? 0 : 1;
}
