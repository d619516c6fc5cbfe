#pragma once
// The libFuzzer harnesses' one step: any bytes, written to a file with the reader's
// extension and read, must open or fail with an error message.

#include "FuzzLimits.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline int fuzzSceneReader(const std::uint8_t* data, std::size_t size, const char* extension, host::SceneFileReader read) {
    static const std::string path = "/tmp/telvorin-fuzz-" + std::to_string(getpid()) + extension;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    host::Scene scene;
    host::Diagnostics diagnostics;
    const bool opened = read(path, scene, diagnostics, fuzzLimits());
    bool reportedError = false;
    for (const host::Diagnostic& diagnostic : diagnostics) reportedError |= diagnostic.severity == host::Severity::Error;
    if (!opened && !reportedError) __builtin_trap();
    return 0;
}
