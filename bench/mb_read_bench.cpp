// Reads a large mesh-heavy Maya binary scene and prints the reader's throughput beside that
// of `cat` on the same file, and the process's peak resident memory.
//
//   mb_read_bench [SCENE.mb]
//
// Without a scene it writes one of about 200 MB (bench-mesh-heavy.mb in the current folder)
// first. Run it twice so that the file is in the page cache for both readers.

#include "ReaderBench.h"
#include "MayaBinaryWriter.h"

#include <fstream>
#include <string>

namespace {

using testing_support::MayaBinaryWriter;

// Meshes laid out as the application saves them: one large mesh-data chunk, many small
// array chunks, flags and strings; a few carry notes.
void writeMeshHeavyScene(const std::string& path, std::uintmax_t targetBytes) {
    std::ofstream out(path, std::ios::binary);
    MayaBinaryWriter file(MayaBinaryWriter::Variant::Iff64, out);
    const std::string meshData(256 << 10, '\x3f');
    const std::string uvs(16 * 2 * 4, '\x01');
    for (int mesh = 0; static_cast<std::uintmax_t>(out.tellp()) < targetBytes; ++mesh) {
        const std::string name = "mesh" + std::to_string(mesh);
        file.node("XFRM", name).end();
        file.node("DMSH", name + "Shape", name).setDouble("io", mesh % 5 == 0 ? 1 : 0);
        if (mesh % 10 == 0) file.stringAttribute("notes", "nts").setString("nts", "\\brief mesh " + name + "\n\\todo check");
        file.chunk("FLGS", std::string("vt\0\x28\0\0\x4e\x20", 8));
        for (int first = 0; first < 64 * 16; first += 16) {
            file.chunk("FLT2", "uvst[0].uvsp[" + std::to_string(first) + ":" + std::to_string(first + 15) + "]" +
                                   std::string("\0\x20", 2) + uvs);
        }
        file.setString("cuvs", "map1").chunk("MESH", meshData).end();
    }
    file.finish();
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runReaderBench({"bench-mesh-heavy.mb", writeMeshHeavyScene, "cat", "cat", host::readMayaBinary}, argc, argv);
}
