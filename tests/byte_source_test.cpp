// The binary reader's byte source: every byte as the file has it, however the source jumps
// (by seeks, or reading short jumps through), and a file that reads slowly after seeks read
// through.

#include "ByteSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace host::mb {
namespace {

// A file's bytes in memory, counting what is read of them; slow, it waits after each seek as
// a disk does.
class CountedInput : public files::FileInput {
public:
    CountedInput(std::string bytes, bool slow) : bytes_(std::move(bytes)), slow_(slow) {}
    std::size_t read(void* out, std::size_t count) override {
        if (slow_ && seeked_) std::this_thread::sleep_for(std::chrono::microseconds(300));
        seeked_ = false;
        const std::size_t got = std::min(count, bytes_.size() - at_);
        std::memcpy(out, bytes_.data() + at_, got);
        at_ += got;
        bytesRead += got;
        return got;
    }
    bool seek(std::uint64_t offset) override {
        if (offset > bytes_.size()) return false;
        at_ = static_cast<std::size_t>(offset);
        seeked_ = true;
        return true;
    }
    std::uint64_t size() const override { return bytes_.size(); }
    std::string failure() const override { return ""; }

    std::size_t bytesRead = 0;

private:
    std::string bytes_;
    bool slow_;
    bool seeked_ = false;
    std::size_t at_ = 0;
};

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(ByteSource, ReadsEveryByteAsTheFileHasItHoweverItJumps) {
    const std::string file = patterned(std::size_t(4) << 20);
    struct Step {
        std::uint64_t offset;
        std::size_t count;
    };
    // Short jumps and long ones forward, reads across refills, back again, and the end.
    const std::vector<Step> steps{{0, 10},         {300'000, 100},      {310'000, 70'000}, {3'000'000, 600'000},
                                  {100'000, 10},   {3'700'000, 1},      {file.size() - 5, 5}};
    for (const ByteSource::Jumps jumps : {ByteSource::Jumps::Seek, ByteSource::Jumps::ReadThroughShort, ByteSource::Jumps::Adapt}) {
        SCOPED_TRACE(static_cast<int>(jumps));
        CountedInput input(file, false);
        ByteSource source(input, jumps);
        for (const Step& step : steps) {
            ASSERT_TRUE(source.seek(step.offset));
            std::string got(step.count, '\0');
            ASSERT_TRUE(source.read(&got[0], got.size()));
            EXPECT_EQ(file.substr(step.offset, step.count), got) << step.offset;
            EXPECT_EQ(step.offset + step.count, source.position());
        }
        char past = 0;
        EXPECT_FALSE(source.read(&past, 1));
        EXPECT_TRUE(source.seek(file.size()));
        EXPECT_FALSE(source.read(&past, 1));
    }
}

// Chunks of 300 KB jumped over, 8 KB apart: a file in memory reads the 8 KB pieces and little
// more, one slow after seeks is read through once it has shown it is.
TEST(ByteSource, AFileSlowAfterSeeksIsReadThrough) {
    const std::string file = patterned(std::size_t(16) << 20);
    const auto readPieces = [&](CountedInput& input, ByteSource::Jumps jumps) {
        ByteSource source(input, jumps);
        for (std::uint64_t at = 0; at + 8192 <= file.size(); at += 8192 + 300'000) {
            std::string got(8192, '\0');
            EXPECT_TRUE(source.seek(at) && source.read(&got[0], got.size()));
            EXPECT_EQ(file.substr(at, got.size()), got);
        }
    };
    CountedInput seeking(file, false);
    readPieces(seeking, ByteSource::Jumps::Seek);
    EXPECT_LT(seeking.bytesRead, file.size() / 8);
    CountedInput slow(file, true);
    readPieces(slow, ByteSource::Jumps::Adapt);
    EXPECT_GT(slow.bytesRead, file.size() * 3 / 4);
}

}  // namespace
}  // namespace host::mb
