#pragma once
// Turns the statements of one Maya ASCII file into nodes of a scene: createNode, select,
// addAttr, setAttr on the attributes the scene keeps, and file references. Every other
// statement is skipped unread.

#include "HostScene.h"
#include "MaLexer.h"
#include "SceneFileRead.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace host::ma {

struct BuilderEvents {
    // A problem at a byte offset of the file; reading goes on.
    std::function<void(std::uint64_t offset, const std::string& text)> warn;
    // A reference statement, as it is read.
    std::function<void(const files::FileReference&)> reference;
};

class SceneBuilder {
public:
    SceneBuilder(Scene& scene, std::string prefix, std::size_t maxNodes, BuilderEvents events);

    // Reads and applies one statement; false when reading must stop: the lexer failed (see
    // its error) or the scene would exceed its node budget (at errorOffset()).
    bool statement(Lexer& lexer);
    bool exceededNodeBudget() const { return exceededNodeBudget_; }
    std::uint64_t errorOffset() const { return errorOffset_; }

private:
    bool readRest(Lexer& lexer, std::vector<Token>& tokens);
    bool createNode(const std::vector<Token>& tokens);
    void select(const std::vector<Token>& tokens);
    void addAttr(const std::vector<Token>& tokens);
    void setAttr(Lexer& lexer, const Token& command);
    bool readSetAttrTarget(Lexer& lexer, std::vector<Token>& tokens, Token& target);
    bool keep(Lexer& lexer, std::vector<Token>& tokens, Token token);
    bool skipWithWarning(Lexer& lexer, std::uint64_t offset, const std::string& text);
    void file(const std::vector<Token>& tokens);
    // tokens: the whole statement but its attribute.
    void applyValue(Node& node, Attribute& attribute, const std::vector<Token>& tokens,
                    std::uint64_t offset);
    std::size_t resolveNode(const std::string& written) const;

    Scene& scene_;
    std::string prefix_;
    std::size_t maxNodes_;
    BuilderEvents events_;
    std::size_t current_ = kNoNode;
    std::size_t statementBytes_ = 0;
    std::set<std::string> unloadedReferenceNodes_;
    std::uint64_t errorOffset_ = 0;
    bool exceededNodeBudget_ = false;
};

}  // namespace host::ma
