#pragma once
// The frame of a reader benchmark: writes the default scene when none is given, times the
// reader beside a shell command on the same file, and prints both throughputs and the peak
// resident memory.

#include "SceneFiles.h"

#include <cstdint>
#include <string>

namespace bench {

struct ReaderBench {
    std::string defaultPath;  // written by writeScene when no scene is given
    void (*writeScene)(const std::string& path, std::uintmax_t targetBytes);
    std::string floorName;     // "cat", "wc -l"
    std::string floorCommand;  // run as: floorCommand 'PATH' > /dev/null
    host::SceneFileReader reader;
};

// Returns the program's exit status: 0 when the scene was read.
int runReaderBench(const ReaderBench& bench, int argc, char** argv);

}  // namespace bench
