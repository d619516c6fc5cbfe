#include "MaLexer.h"

#include "StringEscapes.h"

#include <algorithm>
#include <cstring>

namespace host::ma {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes that end a word, and those that also end one inside a list, looked up once a
// byte: words are most of a statement's tokens.
struct WordEnds {
    bool outside[256] = {};
    bool inList[256] = {};
    constexpr WordEnds() {
        for (const char c : {' ', '\t', '\n', '\r', '"', ';'}) outside[static_cast<unsigned char>(c)] = inList[static_cast<unsigned char>(c)] = true;
        for (const char c : {'}', ','}) inList[static_cast<unsigned char>(c)] = true;
    }
};
constexpr WordEnds kWordEnds;

}  // namespace

Lexer::Lexer(files::FileInput& input, std::size_t maxTokenBytes)
    : input_(input), maxTokenBytes_(maxTokenBytes), buffer_(kBufferBytes) {}

bool Lexer::refill(std::size_t count) {
    if (atEnd_) return false;
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    base_ += pos_;
    end_ -= pos_;
    pos_ = 0;
    while (end_ < count && !atEnd_) {
        const std::size_t got = input_.read(buffer_.data() + end_, kBufferBytes - end_);
        end_ += got;
        if (got == 0) {
            atEnd_ = true;
            if (!input_.failure().empty()) {
                fail(files::problem<ReadProblem::ReadFailed>("the file", input_.failure()), offset());
            }
        }
    }
    return end_ - pos_ >= count;
}

bool Lexer::fail(const files::ReadMessage& message, std::uint64_t at) {
    if (!failed_) {
        failed_ = true;
        error_ = message;
        errorOffset_ = at;
    }
    inStatement_ = false;
    return false;
}

bool Lexer::tooLong(const char* what, std::uint64_t start) {
    return fail(files::problem<ReadProblem::TooLong>(std::string("a ") + what, describeBytes(maxTokenBytes_)), start);
}

bool Lexer::endsInsideStatement() {
    return fail(files::problem<ReadProblem::EndsInside>("a statement"), statementOffset_);
}

bool Lexer::startsWithMayaAsciiHeader() {
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (ensure(3) && std::memcmp(buffer_.data() + pos_, kByteOrderMark, 3) == 0) pos_ += 3;
    static const char kHeader[] = "//Maya ASCII";
    const std::size_t length = sizeof kHeader - 1;
    return ensure(length) && std::memcmp(buffer_.data() + pos_, kHeader, length) == 0;
}

// A header comment line "//Codeset: X" at pos_: X, without the blanks around it. A line
// longer than a declaration can be is no declaration.
void Lexer::readCodePageDeclaration() {
    static const char kCodeset[] = "//Codeset:";
    constexpr std::size_t kLongestLine = 256;
    ensure(kLongestLine);
    const std::size_t available = std::min(end_ - pos_, kLongestLine);
    if (available < sizeof kCodeset - 1 || std::memcmp(buffer_.data() + pos_, kCodeset, sizeof kCodeset - 1) != 0) return;
    const char* start = buffer_.data() + pos_ + sizeof kCodeset - 1;
    const char* lineEnd = static_cast<const char*>(std::memchr(start, '\n', available - (sizeof kCodeset - 1)));
    if (!lineEnd && !atEnd_) return;
    const char* end = lineEnd ? lineEnd : buffer_.data() + pos_ + available;
    while (start < end && isBlank(*start)) ++start;
    while (end > start && isBlank(end[-1])) --end;
    codePage_.assign(start, end);
    codePageOffset_ = offset();
}

// Skips blanks; false when the file ends first.
bool Lexer::skipBlanks() {
    for (;;) {
        while (pos_ < end_ && isBlank(buffer_[pos_])) ++pos_;
        if (pos_ < end_) return true;
        if (!ensure(1)) return false;
    }
}

bool Lexer::nextStatement() {
    while (!failed()) {
        if (!skipBlanks()) return false;
        const char c = buffer_[pos_];
        if (c == ';') {
            ++pos_;
            continue;
        }
        if (c == '/' && ensure(2) && buffer_[pos_ + 1] == '/') {
            if (!sawStatement_) readCodePageDeclaration();
            static const char kEndLine[] = "// End";
            endLine_ = ensure(sizeof kEndLine - 1) && std::memcmp(buffer_.data() + pos_, kEndLine, sizeof kEndLine - 1) == 0;
            for (;;) {
                const void* lineEnd = std::memchr(buffer_.data() + pos_, '\n', end_ - pos_);
                if (lineEnd) {
                    pos_ = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - buffer_.data()) + 1;
                    break;
                }
                pos_ = end_;
                if (!ensure(1)) return false;
            }
            continue;
        }
        statementOffset_ = offset();
        inStatement_ = true;
        sawStatement_ = true;
        endLine_ = false;
        return true;
    }
    return false;
}

// A skipped string held whole by the buffer ends at its first quote after an even run of
// backslashes (escapes are two bytes, and a byte that is no backslash ends one): one search
// finds it. False, with nothing consumed, where the buffer ends first or the string may be
// too long; the full reading then decides.
bool Lexer::skipStringInBuffer() {
    const char* from = buffer_.data() + pos_;
    const char* end = buffer_.data() + end_;
    for (const char* quote = from; (quote = static_cast<const char*>(std::memchr(quote, '"', static_cast<std::size_t>(end - quote))));
         ++quote) {
        if (static_cast<std::size_t>(quote - from) > maxTokenBytes_) return false;
        const char* run = quote;
        while (run > from && run[-1] == '\\') --run;
        if ((quote - run) % 2 == 0) {
            pos_ += static_cast<std::size_t>(quote + 1 - from);
            return true;
        }
    }
    return false;
}

// Reads a string whose opening quote is at pos_, decoding escapes into text (when given).
bool Lexer::readString(std::string* text, std::uint64_t start) {
    ++pos_;
    if (!text && skipStringInBuffer()) return true;
    std::size_t length = 0;
    // The next '"' in the buffer as a file offset (the buffer's end when it holds none), kept
    // across escapes and looked for again only once passed or once the buffer moves, so that
    // each byte is searched once however many escapes the string holds.
    std::uint64_t quoteAt = 0;
    std::uint64_t searchedTo = 0;
    for (;;) {
        if (!ensure(1)) return fail(files::problem<ReadProblem::EndsInside>("a string"), start);
        if (quoteAt < offset() || searchedTo != base_ + end_) {
            const void* quote = std::memchr(buffer_.data() + pos_, '"', end_ - pos_);
            quoteAt = base_ + (quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - buffer_.data()) : end_);
            searchedTo = base_ + end_;
        }
        const std::size_t quote = static_cast<std::size_t>(quoteAt - base_);
        const void* escape = std::memchr(buffer_.data() + pos_, '\\', quote - pos_);
        const std::size_t run = escape ? static_cast<std::size_t>(static_cast<const char*>(escape) - buffer_.data()) : quote;
        length += run - pos_;
        if (text) text->append(buffer_.data() + pos_, run - pos_);
        pos_ = run;
        if (length > maxTokenBytes_) return tooLong("string", start);
        if (pos_ == end_) continue;
        if (buffer_[pos_] == '"') {
            ++pos_;
            return true;
        }
        if (!ensure(2)) return fail(files::problem<ReadProblem::EndsInside>("a string"), start);
        const char escaped = buffer_[pos_ + 1];
        pos_ += 2;
        ++length;
        if (text) appendEscape(*text, escaped);
    }
}

bool Lexer::readConcatenation(std::string& text, std::uint64_t start, Result& result) {
    ++pos_;
    for (bool wantString = true;; wantString = !wantString) {
        if (!skipBlanks()) return endsInsideStatement();
        const char c = buffer_[pos_];
        if (wantString && c == '"') {
            if (!readString(&text, offset())) return false;
            if (text.size() > maxTokenBytes_) return tooLong("string", start);
        } else if (!wantString && c == '+') {
            ++pos_;
        } else if (!wantString && c == ')') {
            ++pos_;
            return true;
        } else {
            malformation_ = files::problem<ReadProblem::BadConcatenation>();
            result = Result::Malformed;
            return false;
        }
    }
}

bool Lexer::readList(std::uint64_t start, Result& result) {
    ++pos_;
    std::string ignored;
    for (;;) {
        if (!skipBlanks()) return endsInsideStatement();
        const char c = buffer_[pos_];
        if (c == '}') {
            ++pos_;
            return true;
        }
        if (c == ',') {
            ++pos_;
        } else if (c == '"') {
            if (!readString(nullptr, offset())) return false;
        } else if (c == ';') {
            malformation_ = files::problem<ReadProblem::UnclosedList>();
            result = Result::Malformed;
            return false;
        } else {
            ignored.clear();
            if (!readWord(ignored, start, true)) return false;
        }
    }
}

bool Lexer::readWord(std::string& text, std::uint64_t start, bool inList) {
    for (;;) {
        const bool* ends = inList ? kWordEnds.inList : kWordEnds.outside;
        std::size_t run = pos_;
        while (run < end_ && !ends[static_cast<unsigned char>(buffer_[run])]) ++run;
        text.append(buffer_.data() + pos_, run - pos_);
        pos_ = run;
        if (text.size() > maxTokenBytes_) return tooLong("word", start);
        if (pos_ < end_ || !ensure(1)) return true;
    }
}

Lexer::Result Lexer::nextToken(Token& token) {
    if (!inStatement_) return Result::EndOfStatement;
    if (!skipBlanks()) {
        if (!failed()) endsInsideStatement();
        return Result::Failed;
    }
    token.text.clear();
    token.offset = offset();
    const char c = buffer_[pos_];
    Result result = Result::Token;
    bool read = true;
    if (c == ';') {
        ++pos_;
        inStatement_ = false;
        return Result::EndOfStatement;
    } else if (c == '"') {
        token.kind = Token::Kind::String;
        read = readString(&token.text, token.offset);
    } else if (c == '(') {
        token.kind = Token::Kind::String;
        read = readConcatenation(token.text, token.offset, result);
    } else if (c == '{') {
        token.kind = Token::Kind::List;
        read = readList(token.offset, result);
    } else {
        // c ends no word outside a list, so the word holds at least it.
        token.kind = Token::Kind::Word;
        read = readWord(token.text, token.offset, false);
    }
    if (read) return Result::Token;
    return failed() ? Result::Failed : result;
}

bool Lexer::skipStatement() {
    // Where the search for the ';' got to, as offsets in the file, so that each byte is
    // searched once however many strings the statement holds.
    constexpr std::uint64_t kNone = ~std::uint64_t{0};
    std::uint64_t semicolonAt = kNone;
    std::uint64_t noSemicolonBefore = 0;
    while (inStatement_) {
        if (!ensure(1)) return endsInsideStatement();
        const std::uint64_t here = offset();
        const std::uint64_t bufferEnd = base_ + end_;
        if (semicolonAt == kNone || semicolonAt < here) {
            semicolonAt = kNone;
            const std::uint64_t searchFrom = std::max(here, noSemicolonBefore);
            const char* start = buffer_.data() + (searchFrom - base_);
            const char* found = static_cast<const char*>(std::memchr(start, ';', static_cast<std::size_t>(bufferEnd - searchFrom)));
            if (found) {
                semicolonAt = base_ + static_cast<std::uint64_t>(found - buffer_.data());
            } else {
                noSemicolonBefore = bufferEnd;
            }
        }
        const char* from = buffer_.data() + pos_;
        const std::size_t span = static_cast<std::size_t>((semicolonAt == kNone ? bufferEnd : semicolonAt) - here);
        const char* quote = static_cast<const char*>(std::memchr(from, '"', span));
        if (quote) {
            pos_ += static_cast<std::size_t>(quote - from);
            if (!readString(nullptr, offset())) return false;
        } else if (semicolonAt != kNone) {
            pos_ += span + 1;
            inStatement_ = false;
        } else {
            pos_ = end_;
        }
    }
    return !failed();
}

}  // namespace host::ma
