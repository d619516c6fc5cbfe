#include "CodePages.h"

#include <cstdint>
#include <cstring>

namespace host {

bool isUtf8(std::string_view text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        // Notes are mostly ASCII: eight bytes at a time while they are.
        std::uint64_t word = 0;
        if (end - at >= 8 && (std::memcpy(&word, at, 8), (word & 0x8080808080808080u) == 0)) {
            at += 8;
            continue;
        }
        if (*at < 0x80) {
            // A byte past ASCII is among the next eight: step to it rather than test the
            // eight again at every byte.
            while (at < end && *at < 0x80) ++at;
            continue;
        }
        // The lead byte gives the length and the range of the second byte (Unicode's table of
        // well-formed sequences); every later byte is 0x80 to 0xBF.
        const unsigned char lead = *at;
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - at) < length || at[1] < low || at[1] > high) return false;
        for (std::size_t i = 2; i < length; ++i) {
            if (at[i] < 0x80 || at[i] > 0xBF) return false;
        }
        at += length;
    }
    return true;
}

bool isUtf8Name(const std::string& name) {
    if (name.size() != 5) return false;
    const char* expected = "utf-8";
    for (std::size_t i = 0; i < 5; ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != expected[i]) return false;
    }
    return true;
}

}  // namespace host
