#pragma once
// Tile and frame tokens in the file names scenes write: <UDIM>, <UVTILE>, <f> and runs of
// '#', case ignored. A tokenised name stands for every file whose name matches it with
// numbers in the tokens' places.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace host {

class FileNamePattern {
public:
    // nullopt when name holds a "<...>" token that is none of those, which cannot be matched.
    static std::optional<FileNamePattern> of(const std::string& name);
    bool matches(const std::string& name) const;
    // The bytes every name it matches starts with: those before its first token.
    const std::string& prefix() const;

    // One piece of a pattern: bytes to match as they are, or a token's numbers.
    struct Piece {
        enum Kind { Literal, Udim, UvTile, Frame } kind = Literal;
        std::string text;
        std::size_t minimumDigits = 1;
    };

private:
    std::vector<Piece> pieces_;
};

// Whether text holds a '#' or anything in "<" ... ">".
bool holdsToken(const std::string& text);

}  // namespace host
