// Reads a large mesh-heavy Maya binary scene and prints the reader's throughput beside that of
// `cat` on the same file, and the process's peak resident memory.
//
//   mb_read_bench [SCENE.mb]
//
// Without a scene it writes one of about 200 MB (bench-mesh-heavy/scene.mb in the current
// folder) first. Run it twice so that the file is in the page cache for both readers.

#include "ReaderBench.h"

int main(int argc, char** argv) {
    return bench::runReaderBench({bench::SceneFormat::Binary, "cat", "cat", host::readMayaBinary}, argc, argv);
}
