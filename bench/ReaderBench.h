#pragma once
// The frame of a reader benchmark: writes a 200 MB mesh-heavy scene into the current folder
// (bench-mesh-heavy/scene.EXT) when none is given, times the reader beside a shell command
// on the same file, and prints both throughputs and the peak resident memory.

#include "MayaFiles.h"
#include "SceneGenerator.h"

#include <string>

namespace bench {

struct ReaderBench {
    SceneFormat format;        // of the scene written when none is given
    std::string floorName;     // "cat", "wc -l"
    std::string floorCommand;  // run as: floorCommand 'PATH' > /dev/null
    host::SceneReader reader;
};

// Returns the program's exit status: 0 when the scene was read.
int runReaderBench(const ReaderBench& bench, int argc, char** argv);

}  // namespace bench
