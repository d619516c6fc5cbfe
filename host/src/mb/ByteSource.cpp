#include "ByteSource.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace host::mb {
namespace {

constexpr std::size_t kBufferBytes = 256 << 10;
// Where jumps are read through, one shorter than this is: streaming a file that is not in
// memory is far faster than taking it in pieces found by seeks.
constexpr std::uint64_t kLeastSeekBytes = 1 << 20;
// A read after a seek that takes longer than this waited for the device, not for memory.
// When most reads after seeks do, and enough of them to tell, the file is taken as one not in
// memory (a busy machine slows a read of memory now and then, never most of them).
constexpr auto kSlowRead = std::chrono::microseconds(50);
constexpr unsigned kSlowReadsToStream = 8;
// After a seek the reads start this small and double while the file is read on: a jump
// usually lands among small chunks followed by another large one that is jumped over too,
// and a full buffer there would read most of it for nothing.
constexpr std::size_t kFirstReadAfterSeek = 16 << 10;

}  // namespace

ByteSource::ByteSource(files::FileInput& input, Jumps jumps)
    : input_(input), buffer_(kBufferBytes), nextRead_(kBufferBytes), jumps_(jumps) {}

bool ByteSource::seekOutside(std::uint64_t offset) {
    const std::uint64_t bufferEnd = bufferStart_ + filled_;
    if (jumps_ == Jumps::ReadThroughShort && offset > bufferEnd && offset - bufferEnd < kLeastSeekBytes) {
        while (offset > bufferStart_ + filled_ && refill()) {
        }
        if (offset - bufferStart_ <= filled_) {
            cursor_ = static_cast<std::size_t>(offset - bufferStart_);
            return true;
        }
        // The file ended first: as a seek past its end, the next read fails.
    }
    if (!input_.seek(offset)) {
        failed_ = true;
        return false;
    }
    bufferStart_ = offset;
    filled_ = 0;
    cursor_ = 0;
    nextRead_ = kFirstReadAfterSeek;
    afterSeek_ = true;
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
    const bool timed = afterSeek_ && jumps_ == Jumps::Adapt;
    const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    filled_ = input_.read(buffer_.data(), nextRead_);
    if (timed) {
        ++readsAfterSeeks_;
        if (std::chrono::steady_clock::now() - start > kSlowRead) ++slowReadsAfterSeeks_;
        if (slowReadsAfterSeeks_ >= kSlowReadsToStream && 2 * slowReadsAfterSeeks_ > readsAfterSeeks_) jumps_ = Jumps::ReadThroughShort;
    }
    afterSeek_ = false;
    nextRead_ = std::min(kBufferBytes, nextRead_ * 2);
    return filled_ > 0;
}

}  // namespace host::mb
