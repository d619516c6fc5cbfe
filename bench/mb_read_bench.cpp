// Times the Maya binary reader on large scenes, one fresh process per read as in a real run,
// beside `wc -l` and `cat` of the same files; its target is set against `cat`.
//
//   mb_read_bench [SCENE.mb]...
//
// Without scenes it writes two of about 200 MB in the current folder first (see ReaderBench.h).

#include "ReaderBench.h"

int main(int argc, char** argv) {
    return bench::runReaderBench({bench::SceneFormat::Binary, "cat", host::readMayaBinary}, argc, argv);
}
