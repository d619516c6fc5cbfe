/*
 * Walks nested chunks with a stack of group ends and one running offset for the next header. start
 * must succeed first, since it sets the header width, alignment and outermost end that next relies
 * on. next seeks to that offset itself, so callers may leave a chunk's data unread or half read.
 * The read methods work on the source's own position and stop at the data end next recorded.
 * Trouble has two levels: a malformation concerns one chunk and lets the walk go on, while fail
 * ends it for good.
 */
#include "ChunkWalker.h"

#include <cstdio>
#include <cstring>

namespace host::mb {
namespace {

constexpr std::uint32_t kMaya = fourCC("Maya");

// Folds the first byte into the highest place, so bytes 00 00 01 02 give 258 on a host of either
// byte order. count must not exceed 8, or the leading bytes would be shifted out.
std::uint64_t bigEndian(const unsigned char* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

std::string quoted(std::uint32_t tag) { return "\"" + fourCCText(tag) + "\""; }

// How messages name a chunk: "\"TAG\" chunk of N bytes".
std::string describeChunk(std::uint32_t tag, std::uint64_t size) {
    return quoted(tag) + " chunk of " + std::to_string(size) + " bytes";
}

constexpr const char kEndsEarly[] = "the file ends early or cannot be read";

using files::problem;

}  // namespace

std::string fourCCText(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char byte = static_cast<unsigned char>(code >> shift);
        if (byte >= 0x20 && byte < 0x7f) {
            text += static_cast<char>(byte);
        } else {
            // Room for the backslash, the x, two hex digits and the terminating NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}

// Both arguments are kept as references, so they must outlive the walker.
ChunkWalker::ChunkWalker(ByteSource& source, const SceneFileLimits& limits) : source_(source), limits_(limits) {}

bool ChunkWalker::start() {
    const std::uint64_t fileSize = source_.fileSize();
    // Tested before the empty case, so a failing input is not reported as an empty file.
    if (source_.failed()) return fail(0, problem<ReadProblem::SizeUnknown>());
    if (fileSize == 0) return fail(0, problem<ReadProblem::EmptyFile>("Maya binary"));
    unsigned char head[4] = {};
    // A file too short for a tag leaves tag at 0, which matches neither variant and so takes the
    // same error path as a wrong tag.
    const bool hasTag = fileSize >= 4 && source_.read(head, 4);
    const std::uint32_t tag = hasTag ? static_cast<std::uint32_t>(bigEndian(head, 4)) : 0;
    if (tag != fourCC("FOR4") && tag != fourCC("FOR8")) {
        return fail(0, problem<ReadProblem::NotAScene>("Maya binary", "it does not start with \"FOR4\" or \"FOR8\""));
    }
    alignment_ = tag == fourCC("FOR8") ? 8 : 4;
    headerBytes_ = alignment_ == 8 ? 16 : 8;
    std::uint32_t ignoredTag = 0;
    std::uint64_t size = 0;
    unsigned char type[4] = {};
    // The header is read again from offset 0, now that its width is known. If readHeader fails,
    // its own message stays, because fail keeps only the first. The length test also keeps the
    // subtraction below from wrapping.
    if (fileSize < headerBytes_ + 4 || !readHeader(0, ignoredTag, size) || !source_.read(type, 4) ||
        bigEndian(type, 4) != kMaya) {
        return fail(0, problem<ReadProblem::NotAScene>("Maya binary", "\"Maya\" does not follow its first header"));
    }
    // The size counts the four type bytes, hence the minimum of 4. In a FOR4 file of 100 bytes it
    // may be at most 92.
    if (size < 4 || size > fileSize - headerBytes_) {
        return fail(0, problem<ReadProblem::TopGroupDoesNotFit>(std::to_string(size), std::to_string(fileSize)));
    }
    topEnd_ = headerBytes_ + size;
    groups_.push_back({topEnd_});
    position_ = headerBytes_ + 4;
    return true;
}

// Meaningful only after start has succeeded, as topEnd_ is 0 until then.
std::uint64_t ChunkWalker::trailingBytes() const { return source_.fileSize() - topEnd_; }

ChunkWalker::Step ChunkWalker::next(Chunk& chunk) {
    if (failed()) return Step::Failed;
    // Once the top group is closed, further calls keep answering EndOfGroup.
    if (groups_.empty()) return Step::EndOfGroup;
    const std::uint64_t end = groups_.back().end;
    // Closes one group per call and leaves position_ alone, so the parent carries on right there.
    // If the parent ends at the same offset, the next call closes it too.
    if (position_ == end) {
        groups_.pop_back();
        return Step::EndOfGroup;
    }
    chunk = Chunk{};
    chunk.offset = position_;
    // position_ never passes end, because sizes and padding are checked before it moves; the
    // subtraction therefore cannot wrap.
    if (end - position_ < headerBytes_) {
        fail(position_, problem<ReadProblem::HeaderDoesNotFit>(std::to_string(end - position_)));
        return Step::Failed;
    }
    if (!readHeader(position_, chunk.tag, chunk.size)) return Step::Failed;
    chunk.dataOffset = position_ + headerBytes_;
    // Only a message names the chunk.
    const auto what = [&chunk] { return describeChunk(chunk.tag, chunk.size); };
    // Comparing with the space left, rather than adding size to the offset, keeps a huge size from
    // overflowing. The message then tells a chunk that leaves the file from one that only leaves
    // its group.
    if (chunk.size > end - chunk.dataOffset) {
        fail(position_, chunk.size > source_.fileSize() - chunk.dataOffset
                            ? problem<ReadProblem::RunsPastEnd>(what(), std::to_string(source_.fileSize()))
                            : problem<ReadProblem::OverrunsGroup>(what(), std::to_string(end)));
        return Step::Failed;
    }
    // Groups count here as well as data chunks; the top group does not.
    if (++chunks_ > limits_.maxChunks) {
        fail(position_, problem<ReadProblem::ChunkBudget>(std::to_string(limits_.maxChunks)));
        return Step::Failed;
    }
    chunk.group = isGroupTag(chunk.tag);
    // isGroupTag answers false both for a data chunk and for a group of the other variant; only
    // the latter has failed the walk.
    if (failed()) return Step::Failed;
    if (chunk.group) {
        if (chunk.size < 4) {
            fail(position_, problem<ReadProblem::GroupWithoutType>(what()));
            return Step::Failed;
        }
        // The top group is on the stack too, so a limit of 2 allows one nested level.
        if (groups_.size() >= limits_.maxGroupDepth) {
            fail(position_, problem<ReadProblem::GroupDepth>(std::to_string(limits_.maxGroupDepth)));
            return Step::Failed;
        }
        unsigned char type[4];
        if (!source_.read(type, 4)) {
            fail(chunk.dataOffset, problem<ReadProblem::ReadFailed>("the group's type", kEndsEarly));
            return Step::Failed;
        }
        chunk.groupType = static_cast<std::uint32_t>(bigEndian(type, 4));
        // The end is measured from the type, which the size includes. In a FOR4 file, a group at
        // offset 12 with size 20 has its type at 20, its first chunk at 24 and its end at 40.
        groups_.push_back({chunk.dataOffset + chunk.size});
        position_ = chunk.dataOffset + 4;
    } else {
        // The alignment is 4 or 8: a mask, not a division, on every chunk.
        const std::uint64_t padding = (alignment_ - (chunk.size & (alignment_ - 1))) & (alignment_ - 1);
        // With alignment 4, size 13 gives (4 - 1) & 3 = 3, and size 12 gives (4 - 0) & 3 = 0; the
        // outer mask turns a full 4 into none.
        if (padding > end - chunk.dataOffset - chunk.size) {
            fail(position_, problem<ReadProblem::PaddingOverrunsGroup>(what(), std::to_string(end)));
            return Step::Failed;
        }
        position_ = chunk.dataOffset + chunk.size + padding;
        // Padding is left out, so the read methods cannot take it for data. Entering a group does
        // not update this, so they apply only after a data chunk.
        dataEnd_ = chunk.dataOffset + chunk.size;
    }
    current_ = chunk;
    return Step::Chunk;
}

bool ChunkWalker::readHeader(std::uint64_t offset, std::uint32_t& tag, std::uint64_t& size) {
    // Sized for the wider header; the narrow one fills only the first 8 bytes.
    unsigned char header[16];
    if (!source_.seek(offset) || !source_.read(header, headerBytes_)) {
        return fail(offset, problem<ReadProblem::ReadFailed>("a chunk header", kEndsEarly));
    }
    tag = static_cast<std::uint32_t>(bigEndian(header, 4));
    // The 64-bit header's second word is left-over memory in real files: never looked at.
    size = headerBytes_ == 16 ? bigEndian(header + 8, 8) : bigEndian(header + 4, 4);
    return true;
}

bool ChunkWalker::isGroupTag(std::uint32_t tag) {
    static constexpr std::uint32_t kGroups4[] = {fourCC("FOR4"), fourCC("LIS4"), fourCC("CAT4"), fourCC("PRO4")};
    static constexpr std::uint32_t kGroups8[] = {fourCC("FOR8"), fourCC("LIS8"), fourCC("CAT8"), fourCC("PRO8")};
    const auto& own = alignment_ == 8 ? kGroups8 : kGroups4;
    const auto& other = alignment_ == 8 ? kGroups4 : kGroups8;
    // A group tag of the other variant fails the walk instead of passing for a data chunk, which
    // would hide its contents from the checks.
    for (std::uint32_t group : other) {
        if (tag == group) {
            fail(position_, problem<ReadProblem::ForeignGroup>(quoted(tag), alignment_ == 8 ? "FOR8" : "FOR4"));
            return false;
        }
    }
    for (std::uint32_t group : own) {
        if (tag == group) return true;
    }
    return false;
}

// Consumes nothing and does not fail the walk; it only records why the current chunk falls short.
bool ChunkWalker::truncated(std::uint64_t count) {
    if (count <= remaining()) return false;
    malformation_ = problem<ReadProblem::ChunkTooShort>(describeChunk(current_.tag, current_.size));
    return true;
}

bool ChunkWalker::readBytes(std::size_t count, std::string& out) {
    // The length is checked before resizing, so a bad count cannot allocate more than the chunk
    // holds.
    if (failed() || truncated(count)) return false;
    out.resize(count);
    if (count > 0 && !source_.read(&out[0], count)) return fail(source_.position(), problem<ReadProblem::ReadFailed>("a chunk's data", kEndsEarly));
    return true;
}

bool ChunkWalker::readByte(unsigned char& out) {
    if (failed() || truncated(1)) return false;
    if (!source_.read(&out, 1)) return fail(source_.position(), problem<ReadProblem::ReadFailed>("a chunk's data", kEndsEarly));
    return true;
}

bool ChunkWalker::readDouble(double& out) {
    unsigned char bytes[8];
    if (failed() || truncated(sizeof bytes)) return false;
    if (!source_.read(bytes, sizeof bytes)) return fail(source_.position(), problem<ReadProblem::ReadFailed>("a chunk's data", kEndsEarly));
    const std::uint64_t bits = bigEndian(bytes, sizeof bytes);
    // The bits are assembled as an integer and then copied, which gives the same value whatever
    // the host's byte order: 3F F0 and six zero bytes become 1.0.
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

bool ChunkWalker::readCString(std::string& out) {
    out.clear();
    if (failed()) return false;
    // Kept so that an overlong string is reported where it begins, not where the limit was hit.
    const std::uint64_t start = source_.position();
    // Buffer by buffer: the NUL is looked for in what the buffer holds of the chunk.
    for (;;) {
        const std::uint64_t left = remaining();
        if (left == 0) {
            malformation_ = problem<ReadProblem::StringPastChunk>(quoted(current_.tag));
            return false;
        }
        std::string_view piece = source_.peek();
        // The chunk still has bytes due here, so an empty piece means the source ended or failed.
        if (piece.empty()) return fail(source_.position(), problem<ReadProblem::ReadFailed>("a chunk's data", kEndsEarly));
        // Without this cut, a NUL in the padding or the next chunk could end the string.
        if (piece.size() > left) piece = piece.substr(0, static_cast<std::size_t>(left));
        const void* nul = std::memchr(piece.data(), 0, piece.size());
        const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data()) : piece.size();
        // out never exceeds the limit, so the subtraction cannot wrap. With a limit of 10 and 8
        // bytes gathered, a piece of 3 fails and one of 2 fits.
        if (length > limits_.maxStringBytes - out.size()) {
            return fail(start, problem<ReadProblem::TooLong>("a string", describeBytes(limits_.maxStringBytes)));
        }
        out.append(piece.data(), length);
        source_.advance(nul ? length + 1 : length);
        if (nul) return true;
    }
}

bool ChunkWalker::readRest(std::string& out) {
    if (failed()) return false;
    if (remaining() > limits_.maxStringBytes) {
        // The chunk is kept whole, as one string: the string budget holds.
        return fail(current_.offset, problem<ReadProblem::TooLong>("the " + describeChunk(current_.tag, current_.size),
                                                                    describeBytes(limits_.maxStringBytes)));
    }
    // Asks for exactly what is left, so the truncation test in readBytes cannot trip.
    return readBytes(static_cast<std::size_t>(remaining()), out);
}

// Unlike the read methods, it records no malformation when too few bytes are left.
bool ChunkWalker::skip(std::uint64_t count) {
    if (count > remaining()) return false;
    return source_.seek(source_.position() + count);
}

// Later failures keep the first message and offset, which lie closest to the cause. The constant
// false lets callers fail and return in one statement.
bool ChunkWalker::fail(std::uint64_t offset, const files::ReadMessage& message) {
    if (!failed_) {
        failed_ = true;
        error_ = message;
        errorOffset_ = offset;
    }
    return false;
}

}  // namespace host::mb
