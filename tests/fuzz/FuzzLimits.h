#pragma once
// The limits the fuzz harness reads with, small enough that budgets are reached; the
// corpus replay uses the same.

#include "SceneReader.h"

inline host::SceneFileLimits fuzzLimits() {
    host::SceneFileLimits limits;
    limits.maxStringBytes = 1 << 12;
    limits.maxNodes = 2000;
    limits.maxReferenceDepth = 4;
    limits.maxReferenceFiles = 8;
    limits.maxChunks = 100000;
    return limits;
}
