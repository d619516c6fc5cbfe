#pragma once
// Text in a scene file's code page, made UTF-8 by the platform's converter, behind one small
// interface: the rest of the host does not know the platform. One implementation per
// platform.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class CodePage {
public:
    virtual ~CodePage() = default;
    // bytes as UTF-8 into out; false when some bytes are not valid in the code page (each
    // such byte, or cut sequence, becomes U+FFFD).
    virtual bool toUtf8(const std::string& bytes, std::string& out) = 0;
};

// The code page a file declares ("1252", "932", "UTF-8", "EUC-JP", ...); nullptr when the
// converter does not know it.
std::unique_ptr<CodePage> openCodePage(const std::string& name);

// True when text is all ASCII, which reads the same in every code page a scene may declare.
inline bool isAscii(const std::string& text) {
    // Eight bytes at a time: every string a file keeps is looked at.
    std::size_t at = 0;
    for (std::uint64_t word = 0; at + 8 <= text.size(); at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080u) return false;
    }
    for (; at < text.size(); ++at) {
        if (static_cast<unsigned char>(text[at]) >= 0x80) return false;
    }
    return true;
}

// True when text is well-formed UTF-8 (no overlong form, no surrogate, nothing past
// U+10FFFF, no sequence cut short), which every platform's converter takes as it is: told
// without one. Some converters take more (glibc's, sequences past U+10FFFF).
bool isUtf8(std::string_view text);

// True when name is the UTF-8 a file may declare ("UTF-8", in any case).
bool isUtf8Name(const std::string& name);

}  // namespace host
