#pragma once
// The frame of a reader benchmark: times one read of each scene in a fresh process, as a
// real run reads it, beside `wc -l` and `cat` of the same file, the programs taking turns;
// then the reader inside this process (best of three) as a second line, and the peak
// resident memory. Without scenes it writes those of about 200 MB into the current folder:
// bench-mesh-heavy/scene.EXT (geometry), bench-documented/scene.EXT (geometry and 20 000
// documented nodes) and, for the ASCII reader, bench-mesh-application/scene.ma (geometry in
// statements cut as the application cuts them).

#include "MayaFiles.h"
#include "SceneGenerator.h"

#include <string>

namespace bench {

struct ReaderBench {
    SceneFormat format;        // of the scenes written when none is given
    std::string floorName;     // "cat" or "wc -l": the floor the reader's target is set against
    host::SceneReader reader;
};

// Returns the program's exit status: 0 when every scene was read.
int runReaderBench(const ReaderBench& bench, int argc, char** argv);

}  // namespace bench
