// Opens one scene as a run's open does, in a process of its own, so that the benchmarks time
// what a user's run pays: read_scene SCENE [PEAK_FILE]. Exits 0 when the scene was read;
// writes the process's peak resident memory, in kB, to PEAK_FILE.

#include "MayaFiles.h"
#include "ReaderRegistry.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The kernel's high-water mark of this program's address space, which a new program starts
// afresh (a rusage figure would carry the spawning process's over).
std::string peakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 6, "VmHWM:") == 0) return std::to_string(std::strtoull(line.c_str() + 6, nullptr, 10));
    }
    return "0";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return 2;
    host::registerBuiltinReaders();
    const bool opened = static_cast<bool>(host::openScene(argv[1]));
    if (argc == 3) std::ofstream(argv[2]) << peakKilobytes();
    return opened ? 0 : 1;
}
