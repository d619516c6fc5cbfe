#pragma once
// The reader harnesses' one step: any bytes, parsed from memory as a scene file (its
// references recorded, never loaded), must open or fail with an error message.

#include "FuzzLimits.h"
#include "MayaFiles.h"

#include <cstdint>
#include <string>

inline int fuzzSceneReader(const std::uint8_t* data, std::size_t size, const char* name,
                           const host::SceneReader& read) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    host::Scene scene;
    host::Diagnostics diagnostics;
    const bool opened = read({name, &bytes, fuzzLimits()}, scene, diagnostics);
    bool reportedError = false;
    for (const host::Diagnostic& diagnostic : diagnostics) reportedError |= diagnostic.severity == host::Severity::Error;
    if (!opened && !reportedError) __builtin_trap();
    return 0;
}
