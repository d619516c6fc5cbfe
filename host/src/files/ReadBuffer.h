#pragma once
// The buffer a reader reads a file into: it starts on a page boundary. On some machines reads
// into a buffer 16 bytes past one (where new char[] puts a large block) run at a quarter of
// the speed; an in-process benchmark hides it, as its later reads reuse a faster address.

#include <cstddef>
#include <memory>
#include <new>

namespace host::files {

class ReadBuffer {
public:
    explicit ReadBuffer(std::size_t bytes)
        : bytes_(static_cast<char*>(::operator new[](bytes, std::align_val_t(kPageBytes)))) {}

    // Left uninitialised: a reader fills it before use.
    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    char& operator[](std::size_t index) { return bytes_[index]; }
    char operator[](std::size_t index) const { return bytes_[index]; }

private:
    static constexpr std::size_t kPageBytes = 4096;
    struct Release {
        void operator()(char* bytes) const { ::operator delete[](bytes, std::align_val_t(kPageBytes)); }
    };
    std::unique_ptr<char[], Release> bytes_;
};

}  // namespace host::files
