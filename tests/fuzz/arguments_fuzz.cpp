// libFuzzer harness: any argument words (one per line of the input) go through the
// command's argument pass, which stops before any run. What it reads must be what the
// words say: every path after a "-f", and the last "-od" value ending in "/"; the value of
// any flag, "-json" among them, is never read as a flag. Only a flag without its value, or a
// "-shard" or "-list" value not of its form, makes the pass incomplete.

#include "CommandArguments.h"
#include "HostPlugins.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;  // host strings end at a NUL
    std::istringstream input(text);
    std::vector<std::string> words;
    for (std::string word; std::getline(input, word);) words.push_back(word);

    telvorin::CommandArguments read;
    const bool complete = telvorin::readArguments(host::argumentList(words), read);
    std::size_t scenes = 0;
    bool valueOfAForm = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Every flag that takes a value, from the command's own rule, so that none is missed.
        if (!telvorin::takesValue(words[i])) continue;
        if (++i == words.size()) {
            if (complete) __builtin_trap();
            return 0;
        }
        valueOfAForm |= words[i - 1] == "-shard" || words[i - 1] == "-list";
        // A pass that stopped at a value not of its form read no scene after it.
        if (complete && words[i - 1] == "-f" && (scenes >= read.scenePaths.size() || read.scenePaths[scenes++] != words[i])) __builtin_trap();
    }
    if (!complete) {
        if (!valueOfAForm) __builtin_trap();
        return 0;
    }
    if (scenes != read.scenePaths.size()) __builtin_trap();
    if (read.hasOutputDirectory && !read.outputDirectory.empty() && read.outputDirectory.back() != '/') __builtin_trap();
    return 0;
}
