#pragma once
// Turns the statements of one Maya ASCII file into nodes of a scene: createNode, select,
// addAttr, setAttr on the attributes the scene keeps, and file references. Every other
// statement is skipped unread.

#include "CommandFlags.h"
#include "FileReading.h"
#include "HostScene.h"
#include "MaLexer.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace host::ma {

// The tokens of the statement being read, in slots kept from statement to statement: a
// statement's tokens reuse the strings of those before it, so that a file of a million
// statements allocates for its longest, not for each.
class StatementTokens {
public:
    void clear() { size_ = 0; }
    // The slot the next token is read into; it counts once kept.
    Token& next() {
        if (size_ == slots_.size()) slots_.emplace_back();
        return slots_[size_];
    }
    void keepNext() { ++size_; }
    std::size_t size() const { return size_; }
    const Token& operator[](std::size_t i) const { return slots_[i]; }
    const Token& back() const { return slots_[size_ - 1]; }

private:
    std::vector<Token> slots_;
    std::size_t size_ = 0;
};

// Flags by short name, with their values ("" for flags without one), and the other tokens;
// values point into the statement's tokens.
struct Arguments {
    // A handful per statement: a list is cheaper than a map. A flag given twice keeps its
    // last value.
    std::vector<std::pair<const char*, const std::string*>> flags;
    std::vector<const Token*> positional;

    void set(const char* flag, const std::string* value);
    const std::string* find(const char* flag) const;
    bool has(const char* flag) const { return find(flag) != nullptr; }
    std::string value(const char* flag) const;
};

class StatementReader {
public:
    StatementReader(files::FileReading& read, Lexer& lexer);

    // Reads and applies the lexer's current statement; false when reading must stop: the
    // lexer failed (see its error) or the open must stop (read.state.fatal).
    bool statement();

private:
    bool readRest();
    bool createNode();
    void select();
    void addAttr();
    // With the statement read so far, its command word.
    void setAttr();
    void referenceEdits(std::size_t node, std::uint64_t offset);
    bool readSetAttrTarget(Token& target);
    // Keeps the token last read into tokens_.next(); false, with the statement skipped, when
    // that would make it longer than a kept statement may be.
    bool keepNext();
    bool skipWithWarning(std::uint64_t offset, const files::ReadMessage& message);
    void file();
    // With the whole statement but its attribute.
    void applyValue(std::size_t node, Attribute& attribute, std::uint64_t offset);
    // Sorts the statement's tokens after its command into arguments_; false, after warning at
    // offset, for an unknown flag or a flag that lacks its value.
    bool parseArguments(const FlagTable& table, std::uint64_t offset);
    std::size_t resolveNode(const std::string& written) const;

    void warn(std::uint64_t offset, const files::ReadMessage& message);

    files::FileReading& read_;
    Lexer& lexer_;
    Scene& scene_;
    std::size_t current_ = kNoNode;
    std::size_t statementBytes_ = 0;
    // One of each for every statement of the file: a statement allocates nothing of its own.
    StatementTokens tokens_;
    Token target_;
    Arguments arguments_;
    std::set<std::string> unloadedReferenceNodes_;
};

}  // namespace host::ma
