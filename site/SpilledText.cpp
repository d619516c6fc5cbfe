/*
 * Buffers appended text in memory, writes it to a temporary file in pieces, and hands out spans by
 * which it is read back. size_ counts pending and written bytes together, so a span is fixed
 * before its bytes reach the file, and read flushes first for that reason. Once failure_ is set,
 * later flushes write nothing and reads return empty. LinkedText encodes text and scene links as
 * tagged records, which decoded turns into HTML.
 */
#include "SpilledText.h"

#include <cerrno>
#include <cstring>

namespace telvorin {

SpilledText::SpilledText() : file_(std::tmpfile()) {
    if (!file_) failure_ = std::string("no temporary file: ") + std::strerror(errno);
}

SpilledText::~SpilledText() {
    if (file_) std::fclose(file_);
}

namespace {
constexpr std::size_t kPieceBytes = 1 << 20;
}  // namespace

SpilledText::Span SpilledText::append(const std::string& text) {
    // With size_ at 100, a text of 40 bytes gets the span {100, 40} and size_ becomes 140.
    const Span span{size_, text.size()};
    size_ += text.size();
    pending_ += text;
    if (pending_.size() >= kPieceBytes) flush();
    return span;
}

void SpilledText::flush() {
    if (!file_ || !failure_.empty() || pending_.empty()) return;
    // C streams need a seek between a read and a following write. atEnd_ is false after a read, so
    // the seek is made then and skipped between successive writes.
    if ((!atEnd_ && std::fseek(file_, 0, SEEK_END) != 0) || std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size()) {
        failure_ = std::string("the temporary file cannot be written: ") + std::strerror(errno);
    }
    atEnd_ = true;
    pending_.clear();
}

std::string SpilledText::read(Span span) {
    flush();
    std::string text(span.bytes, '\0');
    if (!file_ || !failure_.empty() || span.offset + span.bytes > size_) return {};
    // Rows are mostly read in the order they were kept: the file is positioned only where
    // the next row is elsewhere, and each move costs a system call.
    const bool positioned = !atEnd_ && span.offset == readTo_;
    atEnd_ = false;
    if ((!positioned && std::fseek(file_, static_cast<long>(span.offset), SEEK_SET) != 0) ||
        std::fread(&text[0], 1, text.size(), file_) != text.size()) {
        failure_ = std::string("the temporary file cannot be read: ") + std::strerror(errno);
        return {};
    }
    readTo_ = span.offset + span.bytes;
    return text;
}

namespace {

constexpr char kText = 'T';
constexpr char kLinkStart = 'A';
constexpr char kLinkEnd = 'Z';

void appendNumber(std::string& encoded, std::uint32_t number) {
    for (int shift = 0; shift < 32; shift += 8) encoded += static_cast<char>((number >> shift) & 0xff);
}

// The number at encoded[at..at+4), or false when it runs past the end.
bool readNumber(const std::string& encoded, std::size_t at, std::uint32_t& number) {
    if (at + 4 > encoded.size()) return false;
    number = 0;
    // Without the cast to unsigned char, a byte such as 0x80 would be sign-extended where char is
    // signed and fill the bits above it.
    for (int i = 0; i < 4; ++i) number |= static_cast<std::uint32_t>(static_cast<unsigned char>(encoded[at + i])) << (8 * i);
    return true;
}

}  // namespace

void LinkedText::text(const std::string& piece) {
    encoded_ += kText;
    // The length goes first, lowest byte first, so a piece may hold the tag letters too: "Hi"
    // becomes T, 2, 0, 0, 0, H, i.
    appendNumber(encoded_, static_cast<std::uint32_t>(piece.size()));
    encoded_ += piece;
}

void LinkedText::linkStart(std::uint32_t scene) {
    encoded_ += kLinkStart;
    appendNumber(encoded_, scene);
}

void LinkedText::linkEnd() { encoded_ += kLinkEnd; }

std::string LinkedText::decoded(const std::string& encoded, const std::function<std::string(std::uint32_t)>& hrefOf) {
    std::string page;
    // Links do not nest: each start has its end before the next start.
    bool linked = false;
    for (std::size_t at = 0; at < encoded.size();) {
        const char kind = encoded[at++];
        std::uint32_t number = 0;
        if (kind == kLinkEnd) {
            if (linked) page += "</a>";
            linked = false;
            continue;
        }
        if (!readNumber(encoded, at, number)) break;
        at += 4;
        if (kind == kText) {
            if (number > encoded.size() - at) break;
            page.append(encoded, at, number);
            at += number;
        } else if (kind == kLinkStart) {
            const std::string href = hrefOf(number);
            // An empty href leaves linked false, so the matching end writes no stray closing tag.
            linked = !href.empty();
            if (linked) page += "<a href=\"" + href + "\">";
        } else {
            break;
        }
    }
    if (linked) page += "</a>";
    return page;
}

}  // namespace telvorin
