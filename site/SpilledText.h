#pragma once
// Text the site's last pages gather as a run goes, kept in a temporary file and read back at
// the run's end in the order the pages list it, so that a library's rows are never held.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace telvorin {

class SpilledText {
public:
    struct Span {
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0;
    };
    SpilledText();
    ~SpilledText();
    SpilledText(const SpilledText&) = delete;
    SpilledText& operator=(const SpilledText&) = delete;

    Span append(const std::string& text);
    // The text at span; empty, with failure() set, when it cannot be read back.
    std::string read(Span span);
    // Writes what is pending, so that the file holds all that was appended.
    void flush();
    // Why what was kept cannot be read back; empty while all is well.
    const std::string& failure() const { return failure_; }

private:
    std::FILE* file_;
    // Text appended and not yet written: the file is written in large pieces, not per row.
    std::string pending_;
    std::uint64_t size_ = 0;
    // Whether the file's position is at its end, where the next write goes.
    bool atEnd_ = true;
    // Where the last read ended, while the position is not at the end.
    std::uint64_t readTo_ = 0;
    std::string failure_;
};

// Text with links whose targets are known only at the run's end: plain pieces, and links to a
// scene by its number, encoded in one string that the end turns into the page's text.
class LinkedText {
public:
    void text(const std::string& piece);
    void linkStart(std::uint32_t scene);
    void linkEnd();
    const std::string& encoded() const { return encoded_; }

    // The page's text of encoded, each link to the scene hrefOf gives it (already encoded), or
    // plain text where it gives none.
    static std::string decoded(const std::string& encoded, const std::function<std::string(std::uint32_t)>& hrefOf);

private:
    std::string encoded_;
};

}  // namespace telvorin
