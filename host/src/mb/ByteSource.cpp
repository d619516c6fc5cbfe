#include "ByteSource.h"

#include <algorithm>
#include <cstring>

namespace host::mb {
namespace {

constexpr std::size_t kBufferBytes = 256 << 10;
// After a seek the reads start this small and double while the file is read on: a jump
// usually lands among small chunks followed by another large one that is jumped over too,
// and a full buffer there would read most of it for nothing.
constexpr std::size_t kFirstReadAfterSeek = 16 << 10;

}  // namespace

ByteSource::ByteSource(files::FileInput& input) : input_(input), buffer_(kBufferBytes), nextRead_(kBufferBytes) {}

bool ByteSource::seekOutside(std::uint64_t offset) {
    if (!input_.seek(offset)) {
        failed_ = true;
        return false;
    }
    bufferStart_ = offset;
    filled_ = 0;
    cursor_ = 0;
    nextRead_ = kFirstReadAfterSeek;
    return true;
}

bool ByteSource::readAcross(void* out, std::size_t count) {
    auto* target = static_cast<unsigned char*>(out);
    while (count > 0) {
        if (cursor_ == filled_ && !refill()) return false;
        const std::size_t piece = count < filled_ - cursor_ ? count : filled_ - cursor_;
        std::memcpy(target, buffer_.data() + cursor_, piece);
        cursor_ += piece;
        target += piece;
        count -= piece;
    }
    return true;
}

std::string_view ByteSource::peek() {
    if (cursor_ == filled_ && !refill()) return {};
    return {buffer_.data() + cursor_, filled_ - cursor_};
}

bool ByteSource::refill() {
    bufferStart_ += filled_;
    cursor_ = 0;
    filled_ = input_.read(buffer_.data(), nextRead_);
    nextRead_ = std::min(kBufferBytes, nextRead_ * 2);
    return filled_ > 0;
}

}  // namespace host::mb
