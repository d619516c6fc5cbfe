// libFuzzer harness: any bytes, read as a .ma file, must open or fail with a message.

#include "FuzzLimits.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/telvorin-fuzz-" + std::to_string(getpid()) + ".ma";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    host::Scene scene;
    host::Diagnostics diagnostics;
    const bool read = host::readMayaAscii(path, scene, diagnostics, fuzzLimits());
    bool reportedError = false;
    for (const host::Diagnostic& diagnostic : diagnostics) reportedError |= diagnostic.severity == host::Severity::Error;
    if (!read && !reportedError) __builtin_trap();
    return 0;
}
