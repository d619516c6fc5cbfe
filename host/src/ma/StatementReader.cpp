#include "StatementReader.h"

#include "CommandFlags.h"
#include "NodeCreation.h"
#include "NodePaths.h"

#include <cstring>
#include <optional>
#include <utility>

namespace host::ma {
namespace {

// Statements the reader keeps are short; longer ones are hostile and skipped. Their bytes
// may reach twice the string limit and some, room for one longest string and its flags.
constexpr std::size_t kMaxTokensPerStatement = 10000;
constexpr std::size_t kStatementSlackBytes = 64 << 10;
// The most bytes of one reference node's edits value.
constexpr std::size_t kMostEditValueBytes = std::size_t(256) << 20;

// Flags by short name, with their values ("" for flags without one), and the other tokens;
// values point into the statement's tokens.
struct Arguments {
    // A handful per statement: a list is cheaper than a map. A flag given twice keeps its
    // last value.
    std::vector<std::pair<const char*, const std::string*>> flags;
    std::vector<const Token*> positional;

    void set(const char* flag, const std::string* value) {
        for (auto& entry : flags) {
            if (std::strcmp(entry.first, flag) == 0) {
                entry.second = value;
                return;
            }
        }
        flags.emplace_back(flag, value);
    }
    const std::string* find(const char* flag) const {
        for (const auto& entry : flags) {
            if (std::strcmp(entry.first, flag) == 0) return entry.second;
        }
        return nullptr;
    }
    bool has(const char* flag) const { return find(flag) != nullptr; }
    std::string value(const char* flag) const {
        const std::string* found = find(flag);
        return found ? *found : std::string();
    }
};

// Sorts tokens[first...] into flags and positional arguments; false with problem set for an
// unknown flag or a flag that lacks its value. tokens[0] is the command.
bool parseArguments(const std::vector<Token>& tokens, std::size_t first, const FlagTable& table,
                    Arguments& out, std::optional<files::ReadMessage>& problem) {
    for (std::size_t i = first; i < tokens.size(); ++i) {
        if (!tokens[i].isFlag()) {
            out.positional.push_back(&tokens[i]);
            continue;
        }
        const FlagSpec* flag = table.find(tokens[i].flagName());
        if (!flag) {
            problem = files::problem<ReadProblem::UnknownFlag>(tokens[0].text, tokens[i].text);
            return false;
        }
        static const std::string kNoValue;
        const std::string* value = &kNoValue;
        // A flag of two values keeps its first; no flag the reader acts on has two.
        for (unsigned taken = 0; taken < flag->values; ++taken) {
            if (++i == tokens.size()) {
                problem = files::problem<ReadProblem::FlagLacksValue>(tokens[0].text, tokens[i - 1 - taken].text);
                return false;
            }
            if (taken == 0) value = &tokens[i].text;
        }
        out.set(flag->shortName, value);
    }
    return true;
}

bool parseBoolean(const std::string& word, bool& value) {
    for (const char* yes : {"yes", "on", "true", "1"}) {
        if (word == yes) {
            value = true;
            return true;
        }
    }
    for (const char* no : {"no", "off", "false", "0"}) {
        if (word == no) {
            value = false;
            return true;
        }
    }
    return false;
}

}  // namespace

StatementReader::StatementReader(files::FileReading& read, Lexer& lexer)
    : read_(read), lexer_(lexer), scene_(read.scene) {}

void StatementReader::warn(std::uint64_t offset, const files::ReadMessage& message) {
    read_.report.warn(offset, message);
}

// Reads the statement's remaining tokens; false when the statement was skipped instead.
bool StatementReader::readRest(std::vector<Token>& tokens) {
    for (;;) {
        Token token;
        switch (lexer_.nextToken(token)) {
            case Lexer::Result::Token:
                if (!keep(tokens, std::move(token))) return false;
                break;
            case Lexer::Result::EndOfStatement:
                return true;
            case Lexer::Result::Malformed:
                return skipWithWarning(token.offset, lexer_.malformation());
            case Lexer::Result::Failed:
                return false;
        }
    }
}

bool StatementReader::statement() {
    statementBytes_ = 0;
    // One list for every statement of the file: a statement allocates no list of its own.
    std::vector<Token>& tokens = tokens_;
    tokens.clear();
    tokens.emplace_back();
    const Lexer::Result first = lexer_.nextToken(tokens[0]);
    if (first == Lexer::Result::Token && tokens[0].kind == Token::Kind::Word) {
        const std::string command = tokens[0].text;
        if (command == "setAttr") {
            setAttr(tokens);
        } else if (command == "createNode" || command == "select" || command == "addAttr" ||
                   command == "file") {
            if (readRest(tokens)) {
                if (command == "createNode") {
                    if (!createNode(tokens)) return false;
                } else if (command == "select") {
                    select(tokens);
                } else if (command == "addAttr") {
                    addAttr(tokens);
                } else {
                    file(tokens);
                }
            }
        } else {
            lexer_.skipStatement();
        }
    } else if (first == Lexer::Result::Token || first == Lexer::Result::Malformed) {
        skipWithWarning(lexer_.statementOffset(), files::problem<ReadProblem::NoCommand>());
    }
    return !lexer_.failed() && !read_.state.fatal;
}

bool StatementReader::createNode(const std::vector<Token>& tokens) {
    current_ = kNoNode;
    Arguments arguments;
    std::optional<files::ReadMessage> problem;
    if (parseArguments(tokens, 1, kCreateNodeFlags, arguments, problem)) {
        if (arguments.positional.size() != 1) {
            problem = files::problem<ReadProblem::MissingArgument>("createNode", "exactly one node type");
        } else if (!arguments.has("n")) {
            problem = files::problem<ReadProblem::MissingArgument>("createNode", "a name (-n)");
        }
    }
    if (problem) {
        warn(tokens[0].offset, *problem);
        return true;
    }
    const std::string name = arguments.value("n");
    const std::string& typeName = arguments.positional[0]->text;
    const files::NodeRequest request{name, typeName, typeCodeOf(typeName), arguments.has("s"), arguments.find("p"),
                                     tokens[0].offset};
    current_ = files::createNode(read_, request).node;
    return !read_.state.fatal;
}

void StatementReader::select(const std::vector<Token>& tokens) {
    current_ = kNoNode;
    Arguments arguments;
    std::optional<files::ReadMessage> problem;
    if (!parseArguments(tokens, 1, kSelectFlags, arguments, problem)) {
        warn(tokens[0].offset, *problem);
        return;
    }
    if (!arguments.positional.empty()) current_ = resolveNode(arguments.positional.back()->text);
}

void StatementReader::addAttr(const std::vector<Token>& tokens) {
    Arguments arguments;
    std::optional<files::ReadMessage> problem;
    if (!parseArguments(tokens, 1, kAddAttrFlags, arguments, problem)) {
        warn(tokens[0].offset, *problem);
        return;
    }
    if (current_ == kNoNode || arguments.value("dt") != "string") return;
    const std::string shortName = arguments.value("sn");
    const std::string longName = arguments.has("ln") ? arguments.value("ln") : shortName;
    if (longName.empty()) {
        warn(tokens[0].offset, files::problem<ReadProblem::MissingArgument>("addAttr", "a name (-ln or -sn)"));
        return;
    }
    scene_.node(current_).addAttribute(longName, shortName, AttributeKind::String);
}

// Reads the flags in front of the attribute into tokens and the attribute into target;
// false when the statement was skipped instead.
bool StatementReader::readSetAttrTarget(std::vector<Token>& tokens, Token& target) {
    for (;;) {
        Token token;
        const Lexer::Result result = lexer_.nextToken(token);
        if (result == Lexer::Result::Failed) return false;
        if (result == Lexer::Result::EndOfStatement) {
            warn(tokens[0].offset, files::problem<ReadProblem::MissingArgument>("setAttr", "an attribute"));
            return false;
        }
        if (result == Lexer::Result::Malformed) return skipWithWarning(token.offset, lexer_.malformation());
        if (!token.isFlag()) {
            target = std::move(token);
            return true;
        }
        const FlagSpec* flag = kSetAttrFlags.find(token.flagName());
        if (!flag) return skipWithWarning(token.offset, files::problem<ReadProblem::UnknownFlag>("setAttr", token.text));
        if (!keep(tokens, std::move(token))) return false;
        const std::string flagText = tokens.back().text;
        const std::uint64_t flagOffset = tokens.back().offset;
        for (unsigned taken = 0; taken < flag->values; ++taken) {
            Token value;
            if (lexer_.nextToken(value) != Lexer::Result::Token) {
                return skipWithWarning(flagOffset, files::problem<ReadProblem::FlagLacksValue>("setAttr", flagText));
            }
            if (!keep(tokens, std::move(value))) return false;
        }
    }
}

// Reads only as far as the attribute: values of attributes the scene does not keep (geometry,
// arrays, typed data) are skipped unread.
void StatementReader::setAttr(std::vector<Token>& tokens) {
    Token target;
    if (!readSetAttrTarget(tokens, target)) return;

    std::size_t node = current_;
    const std::size_t dot = target.text.find('.');
    if (dot == std::string::npos) {
        skipWithWarning(target.offset, files::problem<ReadProblem::NamesNoAttribute>(target.text));
        return;
    }
    if (dot > 0) {
        const std::string nodeName = target.text.substr(0, dot);
        node = resolveNode(nodeName);
        if (node == kNoNode) {
            skipWithWarning(target.offset, files::problem<ReadProblem::NoNodeNamed>(nodeName));
            return;
        }
    }
    if (node != kNoNode && target.text.compare(dot, std::string::npos, ".ed") == 0 && scene_.typeName(node) == "reference") {
        referenceEdits(node, target.offset);
        return;
    }
    Attribute* attribute = node == kNoNode ? nullptr : scene_.node(node).findAttribute(target.text.substr(dot + 1));
    if (!attribute) {
        lexer_.skipStatement();
        return;
    }
    if (!readRest(tokens)) return;
    applyValue(node, *attribute, tokens, target.offset);
}

// A reference node's edits: -type "dataReferenceEdits" and the value's tokens, kept within a
// budget of their own (a value holds tens of thousands of tokens), then read as edits.
void StatementReader::referenceEdits(std::size_t node, std::uint64_t offset) {
    std::vector<std::string> value;
    std::size_t bytes = 0;
    for (;;) {
        Token token;
        switch (lexer_.nextToken(token)) {
            case Lexer::Result::Token:
                bytes += token.text.size();
                if (bytes > kMostEditValueBytes || value.size() == files::kMostFieldsPerValue + 2) {
                    const std::string reason = bytes > kMostEditValueBytes ? "it is longer than " + describeBytes(kMostEditValueBytes)
                                                                           : "it holds more than " + std::to_string(files::kMostFieldsPerValue) + " fields";
                    skipWithWarning(offset, files::problem<ReadProblem::EditsMalformed>("\"" + scene_.node(node).name + "\"", reason));
                    return;
                }
                value.push_back(std::move(token.text));
                break;
            case Lexer::Result::EndOfStatement: {
                if (value.size() < 2 || value[0] != "-type" || value[1] != "dataReferenceEdits") return;
                value.erase(value.begin(), value.begin() + 2);
                files::TokenFields fields(value);
                files::recordReferenceEdits(read_, node, fields, false, offset);
                return;
            }
            case Lexer::Result::Malformed:
                skipWithWarning(token.offset, lexer_.malformation());
                return;
            case Lexer::Result::Failed:
                return;
        }
    }
}

// Adds token to the statement being kept; false, with the statement skipped, when that
// would make it longer than a kept statement may be.
bool StatementReader::keep(std::vector<Token>& tokens, Token token) {
    statementBytes_ += token.text.size();
    if (tokens.size() == kMaxTokensPerStatement || statementBytes_ > 2 * lexer_.maxTokenBytes() + kStatementSlackBytes) {
        return skipWithWarning(lexer_.statementOffset(), files::problem<ReadProblem::StatementTooLong>(tokens[0].text));
    }
    tokens.push_back(std::move(token));
    return true;
}

bool StatementReader::skipWithWarning(std::uint64_t offset, const files::ReadMessage& message) {
    warn(offset, files::withOutcome(message, "statement skipped"));
    lexer_.skipStatement();
    return false;
}

void StatementReader::applyValue(std::size_t node, Attribute& attribute, const std::vector<Token>& tokens,
                              std::uint64_t offset) {
    Arguments arguments;
    std::optional<files::ReadMessage> problem;
    if (!parseArguments(tokens, 1, kSetAttrFlags, arguments, problem)) {
        warn(offset, *problem);
        return;
    }
    const std::string plug = scene_.node(node).name + "." + attribute.longName;
    if (arguments.positional.empty()) return;  // flags only: locking, sizing
    if (attribute.kind == AttributeKind::String) {
        if (arguments.value("typ") != "string" || arguments.positional.size() != 1 ||
            arguments.positional[0]->kind != Token::Kind::String) {
            warn(offset, files::problem<ReadProblem::WrongValue>(plug, "-type \"string\" and one string"));
            return;
        }
        read_.text.setString(node, attribute, arguments.positional[0]->text, offset);
        return;
    }
    bool flag = false;
    if (arguments.positional.size() != 1 || !parseBoolean(arguments.positional[0]->text, flag)) {
        warn(offset, files::problem<ReadProblem::WrongValue>(plug, "one of yes, no, on, off, true, false, 1, 0"));
        return;
    }
    attribute.flag = flag;
}

void StatementReader::file(const std::vector<Token>& tokens) {
    Arguments arguments;
    std::optional<files::ReadMessage> problem;
    if (parseArguments(tokens, 1, kFileFlags, arguments, problem) && arguments.positional.size() != 1) {
        problem = files::problem<ReadProblem::MissingArgument>("file", "exactly one file path");
    }
    if (problem) {
        warn(tokens[0].offset, *problem);
        return;
    }
    const std::string referenceNode = arguments.has("rfn") ? arguments.value("rfn") : arguments.value("ns");
    if (arguments.has("rdi")) {
        // A reference saved unloaded carries -dr 1 on its depth line. The opened file's lines
        // record the whole tree; a referenced file's own lines count for what that record
        // does not list.
        const bool unloaded = arguments.value("dr") == "1";
        if (read_.frame.depth == 0) read_.state.recordedReferences.emplace(referenceNode, unloaded);
        if (arguments.value("rdi") == "1" && unloaded) unloadedReferenceNodes_.insert(referenceNode);
        return;
    }
    if (!arguments.has("r")) return;

    files::FileReference reference;
    reference.path = arguments.positional[0]->text;
    reference.offset = tokens[0].offset;
    const auto recorded = read_.state.recordedReferences.find(read_.frame.prefix + referenceNode);
    reference.unloaded = recorded != read_.state.recordedReferences.end() ? recorded->second
                                                                          : unloadedReferenceNodes_.count(referenceNode) != 0;
    reference.prefix = read_.frame.prefix;
    reference.referenceNode = referenceNode;
    const std::string ns = arguments.value("ns");
    const std::string renamingPrefix = arguments.value("rpr");
    if (!ns.empty() && ns != ":") {
        reference.prefix += ns + ":";
        reference.ns = ns;
    } else if (ns.empty() && !renamingPrefix.empty() && renamingPrefix != ":") {
        reference.prefix += renamingPrefix + "_";
        reference.ns = renamingPrefix;
    }
    read_.reference(reference);
}

std::size_t StatementReader::resolveNode(const std::string& written) const {
    return resolveNodePath(scene_, read_.frame.prefix, written);
}

}  // namespace host::ma
