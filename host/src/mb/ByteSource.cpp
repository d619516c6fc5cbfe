#include "ByteSource.h"

#include <cstring>

namespace host::mb {
namespace {

constexpr std::size_t kBufferBytes = 256 << 10;

bool seekFile(std::FILE* file, std::uint64_t offset, int origin) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), origin) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
}

std::uint64_t tellFile(std::FILE* file) {
#ifdef _WIN32
    const long long at = _ftelli64(file);
#else
    const off_t at = ftello(file);
#endif
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

}  // namespace

ByteSource::ByteSource(std::FILE* file) : file_(file), buffer_(new unsigned char[kBufferBytes]) {
    failed_ = !seekFile(file_, 0, SEEK_END);
    fileSize_ = failed_ ? 0 : tellFile(file_);
    failed_ = failed_ || !seekFile(file_, 0, SEEK_SET);
}

bool ByteSource::seek(std::uint64_t offset) {
    if (offset >= bufferStart_ && offset - bufferStart_ <= filled_) {
        cursor_ = static_cast<std::size_t>(offset - bufferStart_);
        return true;
    }
    if (!seekFile(file_, offset, SEEK_SET)) {
        failed_ = true;
        return false;
    }
    bufferStart_ = offset;
    filled_ = 0;
    cursor_ = 0;
    return true;
}

bool ByteSource::read(void* out, std::size_t count) {
    auto* target = static_cast<unsigned char*>(out);
    while (count > 0) {
        if (cursor_ == filled_ && !refill()) return false;
        const std::size_t piece = count < filled_ - cursor_ ? count : filled_ - cursor_;
        std::memcpy(target, buffer_.get() + cursor_, piece);
        cursor_ += piece;
        target += piece;
        count -= piece;
    }
    return true;
}

bool ByteSource::refill() {
    bufferStart_ += filled_;
    cursor_ = 0;
    filled_ = std::fread(buffer_.get(), 1, kBufferBytes, file_);
    if (filled_ == 0 && std::ferror(file_)) failed_ = true;
    return filled_ > 0;
}

}  // namespace host::mb
