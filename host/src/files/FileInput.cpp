/*
 * Gives readers one way to read bytes, whether they come from a file on disk or from a string in
 * memory. openInput chooses between the two by whether the frame carries bytes. On disk, a read
 * that returns less than asked may mean the end or an error, and failure() tells which: it stays
 * empty until something has gone wrong.
 */
#include "FileInput.h"

#include "FileReading.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace host::files {
namespace {

// The offset is 64 bits wide on both branches; plain fseek takes a long, which on Windows has 32
// bits.
bool seekFile(std::FILE* file, std::uint64_t offset, int origin) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), origin) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
}

std::int64_t tellFile(std::FILE* file) {
#ifdef _WIN32
    return _ftelli64(file);
#else
    return static_cast<std::int64_t>(ftello(file));
#endif
}

class DiskInput : public FileInput {
public:
    // Takes over the open file, which the destructor closes. The size is found by seeking to the
    // end, and the seek back makes the first read start at byte 0. A constructor cannot return an
    // error, so a failure is kept for failure().
    explicit DiskInput(std::FILE* file) : file_(file) {
        const bool measured = seekFile(file_, 0, SEEK_END);
        const std::int64_t end = measured ? tellFile(file_) : -1;
        size_ = end < 0 ? 0 : static_cast<std::uint64_t>(end);
        if (end < 0 || !seekFile(file_, 0, SEEK_SET)) failure_ = std::string("cannot find its size: ") + std::strerror(errno);
    }
    ~DiskInput() override { std::fclose(file_); }

    std::size_t read(void* out, std::size_t count) override {
        const std::size_t got = std::fread(out, 1, count, file_);
        if (got < count && std::ferror(file_)) failure_ = std::string("read error: ") + std::strerror(errno);
        return got;
    }
    bool seek(std::uint64_t offset) override {
        if (seekFile(file_, offset, SEEK_SET)) return true;
        failure_ = std::string("cannot seek: ") + std::strerror(errno);
        return false;
    }
    std::uint64_t size() const override { return size_; }
    std::string failure() const override { return failure_; }

private:
    std::FILE* file_;
    std::uint64_t size_ = 0;
    std::string failure_;
};

class MemoryInput : public FileInput {
public:
    explicit MemoryInput(const std::string& bytes) : bytes_(bytes) {}

    std::size_t read(void* out, std::size_t count) override {
        // seek refuses offsets past the end, so at_ is at most the size and the subtraction cannot
        // wrap. With 10 bytes and at_ 8, a read of 4 gives 2.
        const std::size_t got = std::min(count, bytes_.size() - at_);
        if (got > 0) std::memcpy(out, bytes_.data() + at_, got);
        at_ += got;
        return got;
    }
    bool seek(std::uint64_t offset) override {
        // An offset equal to the size is allowed; the next read then returns 0.
        if (offset > bytes_.size()) return false;
        at_ = static_cast<std::size_t>(offset);
        return true;
    }
    std::uint64_t size() const override { return bytes_.size(); }
    std::string failure() const override { return ""; }

private:
    // Refers to the caller's string, which must outlive this input.
    const std::string& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<FileInput> openFileInput(const std::string& path, std::string& error) {
    // Paths are UTF-8; Windows opens them in their UTF-16 form.
#ifdef _WIN32
    std::FILE* file = _wfopen(std::filesystem::u8path(path).wstring().c_str(), L"rb");
#else
    // Opened without blocking and checked on the open descriptor, so that a FIFO put at the
    // path after it was checked cannot hang the read.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (descriptor >= 0 && (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(descriptor);
        error = "not a regular file";
        return nullptr;
    }
    // The flag was needed only for the open itself; reads then go on in the ordinary blocking
    // mode.
    if (descriptor >= 0) ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "rb") : nullptr;
    // Once fdopen succeeds, fclose closes the descriptor too; when it fails, the descriptor still
    // has to be closed here.
    if (descriptor >= 0 && !file) ::close(descriptor);
#endif
    if (!file) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<DiskInput>(file);
}

std::unique_ptr<FileInput> memoryInput(const std::string& bytes) { return std::make_unique<MemoryInput>(bytes); }

// error can be set only for a frame on disk; the memory branch does not touch it.
std::unique_ptr<FileInput> openInput(const FileFrame& frame, std::string& error) {
    return frame.bytes ? memoryInput(*frame.bytes) : openFileInput(frame.path, error);
}

}  // namespace host::files
