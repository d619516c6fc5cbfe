#pragma once
// The reader harnesses' one step: any bytes, parsed from memory as a scene file (its
// references recorded, never loaded), must open or fail with an error message.

#include "FuzzLimits.h"

#include <cstdint>
#include <string>

using SceneFileParser = bool (*)(const std::string& name, const std::string& bytes, host::Scene& scene,
                                 host::Diagnostics& out, const host::SceneFileLimits& limits);

inline int fuzzSceneParser(const std::uint8_t* data, std::size_t size, const char* name, SceneFileParser parse) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    host::Scene scene;
    host::Diagnostics diagnostics;
    const bool opened = parse(name, bytes, scene, diagnostics, fuzzLimits());
    bool reportedError = false;
    for (const host::Diagnostic& diagnostic : diagnostics) reportedError |= diagnostic.severity == host::Severity::Error;
    if (!opened && !reportedError) __builtin_trap();
    return 0;
}
