#pragma once
// Walks the chunk container of a Maya binary file: groups holding chunks and groups, in the
// 32-bit variant (FOR4: 8-byte headers, data padded to 4) or the 64-bit one (FOR8: 16-byte
// headers, data padded to 8), big-endian. Every header and size is checked against the
// group that holds it before it is used; groups themselves are not padded.

#include "ByteSource.h"
#include "FileReading.h"
#include "SceneReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host::mb {

// Four bytes read as a big-endian number, so tags and type ids compare as integers.
constexpr std::uint32_t fourCC(const char (&text)[5]) {
    return std::uint32_t(static_cast<unsigned char>(text[0])) << 24 |
           std::uint32_t(static_cast<unsigned char>(text[1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(text[2])) << 8 | std::uint32_t(static_cast<unsigned char>(text[3]));
}

// "STR " for fourCC("STR "), with bytes that are not printable as "\xNN".
std::string fourCCText(std::uint32_t code);

struct Chunk {
    std::uint32_t tag = 0;
    std::uint64_t offset = 0;      // of the header
    std::uint64_t dataOffset = 0;  // of the data; for a group, of its type
    std::uint64_t size = 0;        // of the data, without padding
    bool group = false;
    std::uint32_t groupType = 0;   // groups only
};

class ChunkWalker {
public:
    enum class Step { Chunk, EndOfGroup, Failed };

    ChunkWalker(ByteSource& source, const SceneFileLimits& limits);

    // Reads the file's top group; false with error() when the file is no Maya binary scene.
    bool start();
    // Bytes after the top group (the file should have none).
    std::uint64_t trailingBytes() const;

    // The next chunk of the innermost open group. A group is entered: its chunks come next,
    // then EndOfGroup. Reading a data chunk's bytes is up to the caller, within its size.
    Step next(Chunk& chunk);
    // Read from the data chunk that next() returned last. Each returns false when the walk
    // failed or, with malformation() saying why, when the chunk holds less than asked for: the
    // chunk is then malformed but the walk can go on.
    std::uint64_t remaining() const { return dataEnd_ - source_.position(); }
    bool readBytes(std::size_t count, std::string& out);
    bool readByte(unsigned char& out);
    bool readDouble(double& out);
    // A NUL-terminated string (the NUL is read, not kept); fails the walk when the string is
    // longer than the string limit.
    bool readCString(std::string& out);
    // The rest of the chunk, for chunks read whole; fails the walk when it is longer than
    // the string limit.
    bool readRest(std::string& out);
    // Skips count bytes of the chunk; false (the walk goes on) when fewer are left.
    bool skip(std::uint64_t count);

    const files::ReadMessage& malformation() const { return malformation_; }

    bool failed() const { return failed_; }
    const files::ReadMessage& error() const { return error_; }
    std::uint64_t errorOffset() const { return errorOffset_; }
    // Fails the walk: the file cannot be read further.
    bool fail(std::uint64_t offset, const files::ReadMessage& message);

private:
    struct OpenGroup {
        std::uint64_t end;
    };

    bool readHeader(std::uint64_t offset, std::uint32_t& tag, std::uint64_t& size);
    bool isGroupTag(std::uint32_t tag);
    bool truncated(std::uint64_t count);

    ByteSource& source_;
    const SceneFileLimits& limits_;
    unsigned alignment_ = 4;
    unsigned headerBytes_ = 8;
    std::uint64_t topEnd_ = 0;
    std::vector<OpenGroup> groups_;
    std::uint64_t position_ = 0;  // where the next header starts
    std::uint64_t chunks_ = 0;
    Chunk current_;
    std::uint64_t dataEnd_ = 0;
    files::ReadMessage malformation_;
    bool failed_ = false;
    files::ReadMessage error_;
    std::uint64_t errorOffset_ = 0;
};

}  // namespace host::mb
