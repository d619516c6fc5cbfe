/*
 * Tests file names against patterns with tokens for tiles and frame numbers. FileNamePattern::of
 * cuts a pattern into literal and token pieces, and matches walks them with a Matcher, which goes
 * back to try another length when a digit run can be split in several ways. holdsToken is a looser
 * test that does no splitting: it accepts "a<b>", which FileNamePattern::of rejects.
 */
#include "FileTokens.h"

#include <cctype>
#include <cstring>

namespace host {
namespace {

using Piece = FileNamePattern::Piece;

// Only text is folded, so word must be given in upper case.
bool sameIgnoringCase(const std::string& text, const char* word) {
    if (text.size() != std::strlen(word)) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

// The pieces of pattern; false when it holds a "<...>" token that is none of ours.
bool splitPattern(const std::string& pattern, std::vector<Piece>& pieces) {
    const auto literal = [&](char c) {
        if (pieces.empty() || pieces.back().kind != Piece::Literal) pieces.push_back({});
        pieces.back().text += c;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '#') {
            const std::size_t end = pattern.find_first_not_of('#', i);
            const std::size_t run = (end == std::string::npos ? pattern.size() : end) - i;
            // The run's length is a minimum: "##" takes "07" and also "123", but not "7".
            pieces.push_back({Piece::Frame, "", run});
            i += run;
            continue;
        }
        // A '<' with no '>' after it is an ordinary character, not a reason to reject the pattern.
        const std::size_t close = pattern[i] == '<' ? pattern.find('>', i) : std::string::npos;
        if (close == std::string::npos) {
            literal(pattern[i++]);
            continue;
        }
        const std::string token = pattern.substr(i + 1, close - i - 1);
        if (sameIgnoringCase(token, "UDIM")) {
            pieces.push_back({Piece::Udim, "", 4});
        } else if (sameIgnoringCase(token, "UVTILE")) {
            pieces.push_back({Piece::UvTile, "", 1});
        } else if (sameIgnoringCase(token, "F")) {
            pieces.push_back({Piece::Frame, "", 1});
        } else {
            return false;
        }
        i = close + 1;
    }
    return true;
}

std::size_t digitsAt(const std::string& name, std::size_t at) {
    std::size_t end = at;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    return end - at;
}

// Matches pieces against name; each (piece, position) that failed is remembered, so that a
// pattern of many tokens costs no more than pieces x name length steps.
class Matcher {
public:
    // Both arguments are held by reference and must outlive the matcher. The table has one extra
    // column because a position may equal the name's length.
    Matcher(const std::vector<Piece>& pieces, const std::string& name)
        : pieces_(pieces), name_(name), failed_((pieces.size() + 1) * (name.size() + 1)) {}

    bool from(std::size_t piece, std::size_t at) {
        if (piece == pieces_.size()) return at == name_.size();
        // With a 5-byte name, piece 2 at position 3 uses slot 2 * 6 + 3 = 15. Only failures need a
        // mark, since a success ends the search.
        char& failed = failed_[piece * (name_.size() + 1) + at];
        if (failed) return false;
        const bool matched = matchPiece(piece, at);
        failed = !matched;
        return matched;
    }

private:
    bool matchPiece(std::size_t piece, std::size_t at) {
        const Piece& current = pieces_[piece];
        switch (current.kind) {
            case Piece::Literal:
                return name_.compare(at, current.text.size(), current.text) == 0 &&
                       from(piece + 1, at + current.text.size());
            case Piece::Udim:
                // Exactly four digits are taken even if more follow: "10012" leaves "2" to the
                // next piece.
                return digitsAt(name_, at) >= 4 && from(piece + 1, at + 4);
            case Piece::Frame:
                return anyDigitRun(piece, at, current.minimumDigits);
            case Piece::UvTile: {
                // "u" + column + "_v" + row, as in "u1_v2".
                const std::size_t column = at < name_.size() && name_[at] == 'u' ? digitsAt(name_, at + 1) : 0;
                // For "u1_v2" at 0, column is 1, "_v" is looked for at 2 and the row starts at 4.
                if (column == 0 || name_.compare(at + 1 + column, 2, "_v") != 0) return false;
                return anyDigitRun(piece, at + 1 + column + 2, 1);
            }
        }
        return false;
    }

    // Every length of the digit run at at is tried: the bytes after the token may be digits.
    bool anyDigitRun(std::size_t piece, std::size_t at, std::size_t minimum) {
        const std::size_t digits = digitsAt(name_, at);
        // Shortest first: for "#5" and "125", length 1 leaves "25" and fails, length 2 leaves "5"
        // and matches.
        for (std::size_t length = minimum; length <= digits; ++length) {
            if (from(piece + 1, at + length)) return true;
        }
        return false;
    }

    const std::vector<Piece>& pieces_;
    const std::string& name_;
    std::vector<char> failed_;
};

}  // namespace

std::optional<FileNamePattern> FileNamePattern::of(const std::string& name) {
    FileNamePattern pattern;
    if (!splitPattern(name, pattern.pieces_)) return std::nullopt;
    return pattern;
}

bool FileNamePattern::matches(const std::string& name) const { return Matcher(pieces_, name).from(0, 0); }

// Gives "tex." for "tex.<UDIM>.png", and an empty string when a token comes first or there are no
// pieces. The result may refer into the pattern, so it must not outlive it.
const std::string& FileNamePattern::prefix() const {
    static const std::string none;
    return !pieces_.empty() && pieces_.front().kind == Piece::Literal ? pieces_.front().text : none;
}

bool holdsToken(const std::string& text) {
    if (text.find('#') != std::string::npos) return true;
    const std::size_t open = text.find('<');
    return open != std::string::npos && text.find('>', open) != std::string::npos;
}

}  // namespace host
