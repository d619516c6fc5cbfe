// libFuzzer harness: any script text is split into command words line by line, as the host
// program reads a script, without running anything (no built-in, no command).

#include "CommandLine.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(script, line);) {
        std::vector<std::string> words;
        std::string error;
        const bool split = host::splitCommandLine(line, words, error);
        if (split != error.empty()) __builtin_trap();
        for (const std::string& word : words) {
            if (word.empty() && line.find('"') == std::string::npos) __builtin_trap();  // only "" makes an empty word
        }
    }
    return 0;
}
