// libFuzzer harness: a texture file name from a scene (before the first zero byte) matched
// against a file name from disk (after it). Any pattern is taken or refused without a fault,
// a pattern without tokens matches exactly itself, and a pattern of many tokens still ends.

#include "FileTokens.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string pattern = input.substr(0, split);
    const std::string name = split == std::string::npos ? pattern : input.substr(split + 1);
    const auto compiled = host::FileNamePattern::of(pattern);
    if (!compiled) return 0;
    const bool matched = compiled->matches(name);
    if (!host::holdsToken(pattern) && matched != (pattern == name)) __builtin_trap();
    return 0;
}
