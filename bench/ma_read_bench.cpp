// Reads a large mesh-heavy Maya ASCII scene and prints the reader's throughput beside that of
// `wc -l` on the same file, and the process's peak resident memory.
//
//   ma_read_bench [SCENE.ma]
//
// Without a scene it writes one of about 200 MB (bench-mesh-heavy.ma in the current folder)
// first. Run it twice so that the file is in the page cache for both readers.

#include "ReaderBench.h"

#include <fstream>
#include <string>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    return bench::runReaderBench({"bench-mesh-heavy.ma", writeMeshHeavyScene, "wc -l", "wc -l", host::readMayaAscii}, argc, argv);
}
