// Reads a large mesh-heavy Maya ASCII scene and prints the reader's throughput beside that of
// `wc -l` on the same file, and the process's peak resident memory.
//
//   ma_read_bench [SCENE.ma]
//
// Without a scene it writes one of about 200 MB (bench-mesh-heavy/scene.ma in the current
// folder) first. Run it twice so that the file is in the page cache for both readers.

#include "ReaderBench.h"

int main(int argc, char** argv) {
    return bench::runReaderBench({bench::SceneFormat::Ascii, "wc -l", "wc -l", host::readMayaAscii}, argc, argv);
}
