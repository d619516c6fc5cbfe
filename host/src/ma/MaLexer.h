#pragma once
// Splits a Maya ASCII file into statements and tokens in one streaming pass through a fixed
// buffer. It knows the format's lexical rules and nothing of scenes: statements end at ';'
// outside strings, strings decode five escapes, "( "a" + "b" )" joins into one string,
// "{ ... }" is one list token, and "//" comments out a line where a statement could start.

#include "FileInput.h"
#include "FileReading.h"
#include "ReadBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host::ma {

struct Token {
    enum class Kind { Word, String, List };
    Kind kind = Kind::Word;
    std::string text;
    std::uint64_t offset = 0;

    // A flag is '-' followed by a letter, so negative numbers are not flags.
    bool isFlag() const {
        return kind == Kind::Word && text.size() >= 2 && text[0] == '-' &&
               ((text[1] >= 'a' && text[1] <= 'z') || (text[1] >= 'A' && text[1] <= 'Z'));
    }
    // The flag's name without its dash; empty for a token that is no flag.
    std::string_view flagName() const { return isFlag() ? std::string_view(text).substr(1) : std::string_view(); }
};

class Lexer {
public:
    enum class Result { Token, EndOfStatement, Malformed, Failed };

    // maxTokenBytes bounds every string and word, whether kept or skipped.
    Lexer(files::FileInput& input, std::size_t maxTokenBytes);

    // Skips a UTF-8 byte-order mark and tells whether the file starts with "//Maya ASCII".
    bool startsWithMayaAsciiHeader();

    // Moves to the first token of the next statement; false at the end of the file or after
    // a failure.
    bool nextStatement();
    std::uint64_t statementOffset() const { return statementOffset_; }
    // The code page the header declares ("//Codeset: X" before the first statement), and
    // where; empty when it declares none.
    const std::string& declaredCodePage() const { return codePage_; }
    std::uint64_t codePageOffset() const { return codePageOffset_; }
    // Whether the last comment line read, after every statement, starts with "// End", the
    // line the application ends each file it writes with.
    bool sawEndLine() const { return endLine_; }
    std::uint64_t endOffset() const { return base_ + end_; }
    std::size_t maxTokenBytes() const { return maxTokenBytes_; }

    // The next token of the current statement, or EndOfStatement once its ';' is consumed.
    // Malformed leaves the statement to be skipped; Failed ends the file (see error()).
    Result nextToken(Token& token);
    // Skips what is left of the current statement; false on failure.
    bool skipStatement();

    bool failed() const { return failed_; }
    const files::ReadMessage& error() const { return error_; }
    std::uint64_t errorOffset() const { return errorOffset_; }
    const files::ReadMessage& malformation() const { return malformation_; }

private:
    // Makes at least count bytes available from pos_, moving the unread tail to the front;
    // false when the file ends first. Most calls find them there already.
    bool ensure(std::size_t count) { return end_ - pos_ >= count || refill(count); }
    bool refill(std::size_t count);
    std::uint64_t offset() const { return base_ + pos_; }
    bool skipBlanks();
    bool skipStringInBuffer();
    bool readString(std::string* text, std::uint64_t start);
    bool readConcatenation(std::string& text, std::uint64_t start, Result& result);
    bool readList(std::uint64_t start, Result& result);
    bool readWord(std::string& text, std::uint64_t start, bool inList);
    bool fail(const files::ReadMessage& message, std::uint64_t at);
    bool endsInsideStatement();
    bool tooLong(const char* what, std::uint64_t start);
    void readCodePageDeclaration();

    files::FileInput& input_;
    std::size_t maxTokenBytes_;
    files::ReadBuffer buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t base_ = 0;
    bool atEnd_ = false;
    bool inStatement_ = false;
    std::uint64_t statementOffset_ = 0;
    bool sawStatement_ = false;
    bool endLine_ = false;
    std::string codePage_;
    std::uint64_t codePageOffset_ = 0;
    bool failed_ = false;
    files::ReadMessage error_;
    std::uint64_t errorOffset_ = 0;
    files::ReadMessage malformation_;
};

}  // namespace host::ma
