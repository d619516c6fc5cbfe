#pragma once
// Turns the statements of one Maya ASCII file into nodes of a scene: createNode, select,
// addAttr, setAttr on the attributes the scene keeps, and file references. Every other
// statement is skipped unread.

#include "FileReading.h"
#include "HostScene.h"
#include "MaLexer.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace host::ma {

class StatementReader {
public:
    StatementReader(files::FileReading& read, Lexer& lexer);

    // Reads and applies the lexer's current statement; false when reading must stop: the
    // lexer failed (see its error) or the open must stop (read.state.fatal).
    bool statement();

private:
    bool readRest(std::vector<Token>& tokens);
    bool createNode(const std::vector<Token>& tokens);
    void select(const std::vector<Token>& tokens);
    void addAttr(const std::vector<Token>& tokens);
    // tokens: the statement read so far, its command word.
    void setAttr(std::vector<Token>& tokens);
    void referenceEdits(std::size_t node, std::uint64_t offset);
    bool readSetAttrTarget(std::vector<Token>& tokens, Token& target);
    bool keep(std::vector<Token>& tokens, Token token);
    bool skipWithWarning(std::uint64_t offset, const files::ReadMessage& message);
    void file(const std::vector<Token>& tokens);
    // tokens: the whole statement but its attribute.
    void applyValue(std::size_t node, Attribute& attribute, const std::vector<Token>& tokens,
                    std::uint64_t offset);
    std::size_t resolveNode(const std::string& written) const;

    void warn(std::uint64_t offset, const files::ReadMessage& message);

    files::FileReading& read_;
    Lexer& lexer_;
    Scene& scene_;
    std::size_t current_ = kNoNode;
    std::size_t statementBytes_ = 0;
    std::vector<Token> tokens_;
    std::set<std::string> unloadedReferenceNodes_;
};

}  // namespace host::ma
