#pragma once
// How a benchmark answers arguments it does not take. Each writes up to gigabytes of scenes into
// the current folder, so --help or a mistyped option must say how it is run and start nothing.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// Prints synopsis ("name [OPTION]") and returns the program's exit status: 0 for --help, 2 for
// anything else, which is named with what is wrong with it.
inline int usage(const char* synopsis, const char* argument, const char* wrong = "argument not understood") {
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
        std::printf("usage: %s\n", synopsis);
        return 0;
    }
    std::fprintf(stderr, "%s: %s\nusage: %s\n", argument, wrong, synopsis);
    return 2;
}

// A count given in decimal digits alone; 0 for anything else.
inline std::size_t countOf(const char* text) {
    char* end = nullptr;
    const unsigned long long count = std::strtoull(text, &end, 10);
    return text[0] >= '0' && text[0] <= '9' && *end == '\0' ? static_cast<std::size_t>(count) : 0;
}

}  // namespace bench
