#pragma once
// Where a reader's bytes come from: a file on disk or bytes in memory. Readers pull bytes
// in order and may jump ahead; nothing else is asked of the source.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host::files {

class FileInput {
public:
    virtual ~FileInput() = default;
    // Up to count bytes; fewer at the end, 0 at the end or after a failure.
    virtual std::size_t read(void* out, std::size_t count) = 0;
    // Moves to offset (at most the size); false when the source cannot.
    virtual bool seek(std::uint64_t offset) = 0;
    virtual std::uint64_t size() const = 0;
    // The reason of the last failed read or seek, empty when none failed.
    virtual std::string failure() const = 0;
};

// The file at path, opened for reading; nullptr with error set (the system's reason) when
// it cannot be opened.
std::unique_ptr<FileInput> openFileInput(const std::string& path, std::string& error);
// Bytes the caller keeps alive for as long as the input is used.
std::unique_ptr<FileInput> memoryInput(const std::string& bytes);

}  // namespace host::files
