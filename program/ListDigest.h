#pragma once
// The fingerprint of a run's scene list, which each shard of the run carries and its merge
// compares: the SHA-256 of the paths, each ended by a NUL byte (no path holds one), in
// lower-case hexadecimal. The platform's own SHA-256 computes it.

#include <string>
#include <vector>

namespace program {

std::string listDigest(const std::vector<std::string>& paths);

}  // namespace program
