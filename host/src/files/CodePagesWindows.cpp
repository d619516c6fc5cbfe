/*
 * Converts text to UTF-8 with the Windows API, going through UTF-16. openCodePage turns the
 * declared name into a code page number and refuses one the system does not have. toUtf8 first
 * tries the whole string at once and goes character by character only when that fails, so valid
 * text takes the short way.
 */
#include "CodePages.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// The UTF-8 bytes a sequence in a lead byte starts; 1 for a byte that starts none.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    // Bytes 0xF5 to 0xFF also arrive here and start no sequence, hence the second test.
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

class WindowsCodePage : public CodePage {
public:
    WindowsCodePage(UINT codePage, bool singleByte) : codePage_(codePage), singleByte_(singleByte) {}

    bool toUtf8(const std::string& bytes, std::string& out) override {
        std::wstring wide;
        bool valid = convert(bytes.data(), bytes.size(), wide);
        if (!valid) {
            // Character by character, so that only what is not valid is replaced.
            wide.clear();
            valid = true;
            for (std::size_t at = 0; at < bytes.size();) {
                // A sequence cut short by the end of the string is tried with the bytes that are
                // left, so convert never reads past them.
                const std::size_t length = std::min(characterLength(bytes, at), bytes.size() - at);
                std::wstring one;
                if (convert(bytes.data() + at, length, one)) {
                    wide += one;
                    at += length;
                } else {
                    wide += kReplacement;
                    valid = false;
                    // Steps one byte, not length: in UTF-8, E3 41 fails as a sequence, E3 becomes
                    // U+FFFD, and 41 is then read as "A".
                    ++at;
                }
            }
        }
        out.clear();
        // WideCharToMultiByte treats a length of 0 as an error, so empty text ends here.
        if (wide.empty()) return valid;
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
        out.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], size, nullptr, nullptr);
        return valid;
    }

private:
    std::size_t characterLength(const std::string& bytes, std::size_t at) const {
        const unsigned char lead = static_cast<unsigned char>(bytes[at]);
        if (codePage_ == CP_UTF8) return utf8Length(lead);
        return !singleByte_ && IsDBCSLeadByteEx(codePage_, lead) ? 2 : 1;
    }

    // false when some bytes are not valid: for a single-byte code page, also a byte the code
    // page leaves undefined, which Windows passes through as a C1 control.
    bool convert(const char* bytes, std::size_t count, std::wstring& wide) const {
        // MultiByteToWideChar also fails on a count of 0, which would make an empty string look
        // invalid.
        if (count == 0) return true;
        const int size = MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(count), nullptr, 0);
        if (size <= 0) return false;
        wide.resize(static_cast<std::size_t>(size));
        MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(count), &wide[0], size);
        if (singleByte_) {
            // In a single-byte code page each byte gives one wide character, so i is the same
            // place in both. In 1252, byte 0x81 comes out as U+0081 and is refused here. wide is
            // already filled by then, which is why toUtf8 clears it before its second attempt.
            for (std::size_t i = 0; i < wide.size(); ++i) {
                if (wide[i] >= 0x80 && wide[i] <= 0x9F && static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
            }
        }
        return true;
    }

    UINT codePage_;
    bool singleByte_;
};

}  // namespace

std::unique_ptr<CodePage> openCodePage(const std::string& name) {
    UINT codePage = 0;
    if (isUtf8Name(name)) {
        codePage = CP_UTF8;
    } else if (_stricmp(name.c_str(), "EUC-JP") == 0) {
        codePage = 20932;
    } else if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
        codePage = static_cast<UINT>(std::strtoul(name.c_str(), nullptr, 10));
    }
    CPINFO info;
    // 0 stands for a name that was not recognised. A declared "0" is refused with it, as Windows
    // would take 0 for the machine's own default code page.
    if (codePage == 0 || !GetCPInfo(codePage, &info)) return nullptr;
    return std::make_unique<WindowsCodePage>(codePage, info.MaxCharSize == 1);
}

}  // namespace host
