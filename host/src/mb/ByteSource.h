#pragma once
// Reads a file front to back through one fixed buffer; jumps past what the buffer holds
// become seeks, so data nobody wants is never read. A file that reads slowly after a seek is
// not in memory yet (on a disk or a file server): there a short jump is read through
// instead, so that the file goes on streaming.

#include "FileInput.h"
#include "ReadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace host::mb {

class ByteSource {
public:
    enum class Jumps {
        Seek,               // every jump past the buffer seeks
        ReadThroughShort,   // a jump forward shorter than a mebibyte is read through
        Adapt,              // Seek until reads after seeks are slow, then ReadThroughShort
    };
    explicit ByteSource(files::FileInput& input, Jumps jumps = Jumps::Adapt);

    std::uint64_t fileSize() const { return input_.size(); }
    std::uint64_t position() const { return bufferStart_ + cursor_; }
    // False when the file cannot be positioned there. Inline, as read is: a walk does both
    // for every chunk, nearly always within the buffer.
    bool seek(std::uint64_t offset) {
        if (offset >= bufferStart_ && offset - bufferStart_ <= filled_) {
            cursor_ = static_cast<std::size_t>(offset - bufferStart_);
            return true;
        }
        return seekOutside(offset);
    }
    // False when the file ends (or fails) before count bytes.
    bool read(void* out, std::size_t count) {
        if (count > filled_ - cursor_) return readAcross(out, count);
        std::memcpy(out, buffer_.data() + cursor_, count);
        cursor_ += count;
        return true;
    }
    // The bytes the buffer holds from the position on, read in when it holds none; empty at
    // the end of the file or when it fails. Valid until the next call.
    std::string_view peek();
    // Moves past count bytes of what peek gave.
    void advance(std::size_t count) { cursor_ += count; }
    bool failed() const { return failed_ || !input_.failure().empty(); }

private:
    bool seekOutside(std::uint64_t offset);
    bool readAcross(void* out, std::size_t count);
    bool refill();

    files::FileInput& input_;
    files::ReadBuffer buffer_;
    std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t filled_ = 0;
    std::size_t cursor_ = 0;
    std::size_t nextRead_;  // bytes the next refill asks for
    Jumps jumps_;
    bool afterSeek_ = false;
    unsigned readsAfterSeeks_ = 0;
    unsigned slowReadsAfterSeeks_ = 0;
    bool failed_ = false;
};

}  // namespace host::mb
