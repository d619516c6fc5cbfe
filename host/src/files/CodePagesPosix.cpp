/*
 * Converts text to UTF-8 with iconv. openCodePage opens a converter for the declared name, and the
 * IconvCodePage it returns owns that converter until it is destroyed. The converter is kept
 * between calls, so toUtf8 resets its state before each string.
 */
#include "CodePages.h"

#include <cerrno>
#include <iconv.h>

namespace host {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

class IconvCodePage : public CodePage {
public:
    explicit IconvCodePage(iconv_t converter) : converter_(converter) {}
    ~IconvCodePage() override { iconv_close(converter_); }

    bool toUtf8(const std::string& bytes, std::string& out) override {
        out.clear();
        bool valid = true;
        // iconv's signature wants a non-const pointer; it moves the pointer and does not write to
        // the input.
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char buffer[4096];
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char* to = buffer;
            std::size_t toLeft = sizeof buffer;
            const std::size_t done = iconv(converter_, &in, &inLeft, &to, &toLeft);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            // E2BIG only means the buffer is full: in and inLeft have already moved on, and the
            // next round continues with an empty buffer.
            if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            // EILSEQ or a sequence cut by the end (EINVAL): one byte becomes U+FFFD.
            out += kReplacement;
            valid = false;
            // Only one byte is skipped, so the next one can start a character: "A\xFF" "B" read as
            // UTF-8 gives A, U+FFFD, B and false.
            ++in;
            --inLeft;
            iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        }
        return valid;
    }

private:
    iconv_t converter_;
};

bool isDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<CodePage> openCodePage(const std::string& name) {
    // Windows code page numbers are iconv's "CP" names.
    const std::string iconvName = isDigits(name) ? "CP" + name : name;
    const iconv_t converter = iconv_open("UTF-8", iconvName.c_str());
    // iconv_open signals failure with -1, not with a null pointer.
    if (converter == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return std::make_unique<IconvCodePage>(converter);
}

}  // namespace host
