/*
 * Applies statements to the scene one at a time, choosing by the command word how much of each is
 * read. Most kept commands have all their tokens gathered in tokens_, then sorted into arguments_,
 * which points into them; setAttr first reads as far as its attribute and goes on only if the
 * scene has it. The node made or selected last is carried in current_ to the statements that
 * follow. A bad statement costs a warning and is dropped, while a lexer failure or a fatal state
 * ends the reading.
 */
#include "StatementReader.h"

#include "CommandFlags.h"
#include "NodeCreation.h"
#include "NodePaths.h"

#include <cstring>
#include <utility>

namespace host::ma {
namespace {

// Statements the reader keeps are short; longer ones are hostile and skipped. Their bytes
// may reach twice the string limit and some, room for one longest string and its flags.
constexpr std::size_t kMaxTokensPerStatement = 10000;
constexpr std::size_t kStatementSlackBytes = 64 << 10;
// The most bytes of one reference node's edits value.
constexpr std::size_t kMostEditValueBytes = std::size_t(256) << 20;

// The commands the reader acts on; every other statement is skipped unread.
enum class Command { CreateNode, Select, AddAttr, SetAttr, File, Other };

// The match is exact and case-sensitive. A word of five letters is Other without a comparison,
// while one of seven may be compared twice, with setAttr and then addAttr.
Command commandNamed(const std::string& word) {
    // By length first: most statements are compared with one word, or none.
    switch (word.size()) {
        case 4:
            return word == "file" ? Command::File : Command::Other;
        case 6:
            return word == "select" ? Command::Select : Command::Other;
        case 7:
            return word == "setAttr" ? Command::SetAttr : word == "addAttr" ? Command::AddAttr : Command::Other;
        case 10:
            return word == "createNode" ? Command::CreateNode : Command::Other;
        default:
            return Command::Other;
    }
}

// Flags are compared by their short names, which mostly differ in their first letter.
bool sameFlag(const char* a, const char* b) { return a[0] == b[0] && std::strcmp(a, b) == 0; }

// Leaves value untouched when the word is not one of the eight, so callers must test the result.
// Case counts: "Yes" is refused.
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

// Stores both pointers as given and copies no text, so the flag name and the value must outlive
// the entry.
void Arguments::set(const char* flag, const std::string* value) {
    for (auto& entry : flags) {
        if (sameFlag(entry.first, flag)) {
            entry.second = value;
            return;
        }
    }
    flags.emplace_back(flag, value);
}

// Null means the flag was not given. A flag given without a value yields a pointer to an empty
// string instead, which is how has() tells the two apart.
const std::string* Arguments::find(const char* flag) const {
    for (const auto& entry : flags) {
        if (sameFlag(entry.first, flag)) return entry.second;
    }
    return nullptr;
}

// An absent flag and one with an empty value both give an empty string here; use has() or find()
// where the difference matters.
std::string Arguments::value(const char* flag) const {
    const std::string* found = find(flag);
    return found ? *found : std::string();
}

// Starts at token 1, since token 0 is the command. The results point into tokens_, so they hold
// only until further tokens are read, which may move or overwrite the slots. With n and p taking
// one value each, createNode transform -n "a" -p "b" gives one positional, transform, and the
// flags n = a and p = b.
bool StatementReader::parseArguments(const FlagTable& table, std::uint64_t offset) {
    const StatementTokens& tokens = tokens_;
    arguments_.flags.clear();
    arguments_.positional.clear();
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        // A quoted string that begins with a dash is positional, as isFlag accepts only unquoted
        // words.
        if (!tokens[i].isFlag()) {
            arguments_.positional.push_back(&tokens[i]);
            continue;
        }
        const FlagSpec* flag = table.find(tokens[i].flagName());
        // Without the table's entry there is no telling how many of the following tokens are the
        // flag's values, so the rest cannot be sorted and the whole statement is given up.
        if (!flag) {
            warn(offset, files::problem<ReadProblem::UnknownFlag>(tokens[0].text, tokens[i].text));
            return false;
        }
        // Static because its address stays in arguments_ after this call returns.
        static const std::string kNoValue;
        const std::string* value = &kNoValue;
        // A flag of two values keeps its first; no flag the reader acts on has two.
        for (unsigned taken = 0; taken < flag->values; ++taken) {
            // Values are taken by count, whatever they look like: a token that resembles a flag is
            // still the value of the flag before it.
            if (++i == tokens.size()) {
                // Steps back to the flag itself. With 4 tokens and a two-value flag at index 2,
                // the end is met at i = 4 with taken = 1, and 4 - 1 - 1 = 2.
                warn(offset, files::problem<ReadProblem::FlagLacksValue>(tokens[0].text, tokens[i - 1 - taken].text));
                return false;
            }
            if (taken == 0) value = &tokens[i].text;
        }
        // Filed under the table's short name, the one spelling the handlers ask for.
        arguments_.set(flag->shortName, value);
    }
    return true;
}

StatementReader::StatementReader(files::FileReading& read, Lexer& lexer)
    : read_(read), lexer_(lexer), scene_(read.scene) {}

void StatementReader::warn(std::uint64_t offset, const files::ReadMessage& message) {
    read_.report.warn(offset, message);
}

// Reads the statement's remaining tokens; false when the statement was skipped instead.
bool StatementReader::readRest() {
    for (;;) {
        Token& token = tokens_.next();
        switch (lexer_.nextToken(token)) {
            case Lexer::Result::Token:
                if (!keepNext()) return false;
                break;
            // The slot handed out for this call is not kept, so size() counts only real tokens.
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
    tokens_.clear();
    Token& command = tokens_.next();
    const Lexer::Result first = lexer_.nextToken(command);
    // A quoted string or a list cannot be a command; it falls to the warning below. An empty
    // statement matches neither branch and passes silently.
    if (first == Lexer::Result::Token && command.kind == Token::Kind::Word) {
        tokens_.keepNext();
        // Told before the rest is read, which may move the command's slot.
        const Command kept = commandNamed(command.text);
        // setAttr is called with only its command word read, because it decides for itself how
        // much of the rest to keep.
        if (kept == Command::SetAttr) {
            setAttr();
        } else if (kept == Command::Other) {
            // The result can be ignored: a failure while skipping shows in lexer_.failed() at the
            // end of this method.
            lexer_.skipStatement();
        } else if (readRest()) {
            if (kept == Command::CreateNode && !createNode()) return false;
            if (kept == Command::Select) select();
            if (kept == Command::AddAttr) addAttr();
            if (kept == Command::File) file();
        }
    } else if (first == Lexer::Result::Token || first == Lexer::Result::Malformed) {
        skipWithWarning(lexer_.statementOffset(), files::problem<ReadProblem::NoCommand>());
    }
    // A skipped or refused statement still returns true, so one bad line does not end the file.
    return !lexer_.failed() && !read_.state.fatal;
}

bool StatementReader::createNode() {
    // Cleared before anything can go wrong. If this statement is refused, the setAttr lines meant
    // for its node then find no current node and are dropped, rather than changing the node before
    // it.
    current_ = kNoNode;
    const std::uint64_t offset = tokens_[0].offset;
    if (!parseArguments(kCreateNodeFlags, offset)) return true;
    const Arguments& arguments = arguments_;
    if (arguments.positional.size() != 1) {
        warn(offset, files::problem<ReadProblem::MissingArgument>("createNode", "exactly one node type"));
        return true;
    }
    const std::string* name = arguments.find("n");
    if (!name) {
        warn(offset, files::problem<ReadProblem::MissingArgument>("createNode", "a name (-n)"));
        return true;
    }
    const std::string& typeName = arguments.positional[0]->text;
    // A missing -p is passed on as null, which stays distinct from an empty parent name.
    const files::NodeRequest request{*name, typeName, typeCodeOf(typeName), arguments.has("s"), arguments.find("p"), offset};
    current_ = files::createNode(read_, request).node;
    return !read_.state.fatal;
}

// The old selection is dropped even when the flags do not parse or no name is given. Of several
// names the last becomes current: select a b leaves b.
void StatementReader::select() {
    current_ = kNoNode;
    if (!parseArguments(kSelectFlags, tokens_[0].offset)) return;
    if (!arguments_.positional.empty()) current_ = resolveNode(arguments_.positional.back()->text);
}

void StatementReader::addAttr() {
    const std::uint64_t offset = tokens_[0].offset;
    if (!parseArguments(kAddAttrFlags, offset)) return;
    const Arguments& arguments = arguments_;
    const std::string* dataType = arguments.find("dt");
    // Only string attributes are added, and only to a current node; other data types are passed
    // over without a warning.
    if (current_ == kNoNode || !dataType || *dataType != "string") return;
    static const std::string kNoName;
    // Either name may be missing, but not both. With -sn "nts" alone both names become nts; with
    // -ln "notes" alone the short name stays empty.
    const std::string* shortName = arguments.find("sn");
    if (!shortName) shortName = &kNoName;
    const std::string* longName = arguments.find("ln");
    if (!longName) longName = shortName;
    if (longName->empty()) {
        warn(offset, files::problem<ReadProblem::MissingArgument>("addAttr", "a name (-ln or -sn)"));
        return;
    }
    scene_.node(current_).addAttribute(*longName, *shortName, AttributeKind::String);
}

// Reads the flags in front of the attribute into tokens_ and the attribute into target;
// false when the statement was skipped instead.
bool StatementReader::readSetAttrTarget(Token& target) {
    for (;;) {
        Token& token = tokens_.next();
        const Lexer::Result result = lexer_.nextToken(token);
        if (result == Lexer::Result::Failed) return false;
        if (result == Lexer::Result::EndOfStatement) {
            warn(tokens_[0].offset, files::problem<ReadProblem::MissingArgument>("setAttr", "an attribute"));
            return false;
        }
        if (result == Lexer::Result::Malformed) return skipWithWarning(token.offset, lexer_.malformation());
        if (!token.isFlag()) {
            // Swapping hands the slot the old string of target, so both keep their storage for
            // reuse. The slot is not kept, which is why tokens_ never holds the attribute.
            std::swap(target, token);
            return true;
        }
        const FlagSpec* flag = kSetAttrFlags.find(token.flagName());
        if (!flag) return skipWithWarning(token.offset, files::problem<ReadProblem::UnknownFlag>("setAttr", token.text));
        if (!keepNext()) return false;
        // An index rather than a reference, since next() in the loop below may grow the slots and
        // move the tokens.
        const std::size_t flagAt = tokens_.size() - 1;
        for (unsigned taken = 0; taken < flag->values; ++taken) {
            if (lexer_.nextToken(tokens_.next()) != Lexer::Result::Token) {
                return skipWithWarning(tokens_[flagAt].offset, files::problem<ReadProblem::FlagLacksValue>("setAttr", tokens_[flagAt].text));
            }
            if (!keepNext()) return false;
        }
    }
}

// Reads only as far as the attribute: values of attributes the scene does not keep (geometry,
// arrays, typed data) are skipped unread.
void StatementReader::setAttr() {
    Token& target = target_;
    if (!readSetAttrTarget(target)) return;

    std::size_t node = current_;
    // The first dot divides node from attribute: "a.b[0].c" gives node a and attribute b[0].c. In
    // ".v" the dot is at 0, so the node is the current one.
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
    // Must come before the ordinary path, whose readRest would refuse a value of more tokens than
    // kMaxTokensPerStatement.
    if (node != kNoNode && target.text.compare(dot, std::string::npos, ".ed") == 0 && scene_.typeName(node) == "reference") {
        referenceEdits(node, target.offset);
        return;
    }
    // With no current node, or an attribute the scene does not have, the value is skipped without
    // a warning, as this is the normal case for most data.
    Attribute* attribute = node == kNoNode ? nullptr : scene_.node(node).findAttribute(target.text.substr(dot + 1));
    if (!attribute) {
        lexer_.skipStatement();
        return;
    }
    if (!readRest()) return;
    // tokens_ now holds the flags from both sides of the attribute and the value, so they are
    // parsed together. If k takes one value, setAttr -k off ".v" yes arrives as setAttr -k off
    // yes, with yes as its only positional.
    applyValue(node, *attribute, target.offset);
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
                // The 2 makes room for -type and its value, which are stored in front of the
                // fields. The test runs before the token is added, so exactly kMostFieldsPerValue
                // fields pass and one more drops the whole value, with no edits recorded.
                if (bytes > kMostEditValueBytes || value.size() == files::kMostFieldsPerValue + 2) {
                    const std::string reason = bytes > kMostEditValueBytes ? "it is longer than " + describeBytes(kMostEditValueBytes)
                                                                           : "it holds more than " + std::to_string(files::kMostFieldsPerValue) + " fields";
                    skipWithWarning(offset, files::problem<ReadProblem::EditsMalformed>("\"" + scene_.node(node).name + "\"", reason));
                    return;
                }
                value.push_back(std::move(token.text));
                break;
            case Lexer::Result::EndOfStatement: {
                // Both leading tokens must match exactly; a value of another type, or none, is
                // dropped without a warning.
                if (value.size() < 2 || value[0] != "-type" || value[1] != "dataReferenceEdits") return;
                value.erase(value.begin(), value.begin() + 2);
                files::TokenFields fields(value);
                files::recordReferenceEdits(read_, node, fields, false, offset);
                return;
            }
            case Lexer::Result::Malformed:
                skipWithWarning(token.offset, lexer_.malformation());
                return;
            // Nothing is reported here, as statement() sees the lexer's failure and stops.
            case Lexer::Result::Failed:
                return;
        }
    }
}

// next() returns the slot just filled, because the size has not moved yet. The command word is
// kept by statement() directly: it counts among the tokens but not the bytes. With a string limit
// of 1048576 bytes, the other tokens may total 2 * 1048576 + 65536 = 2162688.
bool StatementReader::keepNext() {
    statementBytes_ += tokens_.next().text.size();
    if (tokens_.size() == kMaxTokensPerStatement || statementBytes_ > 2 * lexer_.maxTokenBytes() + kStatementSlackBytes) {
        return skipWithWarning(lexer_.statementOffset(), files::problem<ReadProblem::StatementTooLong>(tokens_[0].text));
    }
    tokens_.keepNext();
    return true;
}

// The result is false in every case, so callers can return it as their own. The message may be a
// reference to the lexer's own malformation, so it is reported before the lexer moves on.
bool StatementReader::skipWithWarning(std::uint64_t offset, const files::ReadMessage& message) {
    warn(offset, files::withOutcome(message, "statement skipped"));
    lexer_.skipStatement();
    return false;
}

void StatementReader::applyValue(std::size_t node, Attribute& attribute, std::uint64_t offset) {
    if (!parseArguments(kSetAttrFlags, offset)) return;
    const Arguments& arguments = arguments_;
    if (arguments.positional.empty()) return;  // flags only: locking, sizing
    // A lambda, so that the name is put together only when a warning needs it.
    const auto plug = [&] { return scene_.node(node).name + "." + attribute.longName; };
    if (attribute.kind == AttributeKind::String) {
        const std::string* type = arguments.find("typ");
        // The value must be a quoted string, so a bare word is refused even after -type "string".
        // On refusal the attribute keeps what it had.
        if (!type || *type != "string" || arguments.positional.size() != 1 || arguments.positional[0]->kind != Token::Kind::String) {
            warn(offset, files::problem<ReadProblem::WrongValue>(plug(), "-type \"string\" and one string"));
            return;
        }
        read_.text.setString(node, attribute, arguments.positional[0]->text, offset);
        return;
    }
    // Every attribute that is not a string is read as a boolean. The word is parsed into a local
    // first, and the attribute changes only if it is understood.
    bool flag = false;
    if (arguments.positional.size() != 1 || !parseBoolean(arguments.positional[0]->text, flag)) {
        warn(offset, files::problem<ReadProblem::WrongValue>(plug(), "one of yes, no, on, off, true, false, 1, 0"));
        return;
    }
    attribute.flag = flag;
}

// Handles two forms of the command. Lines with -rdi only note whether a reference is loaded; lines
// with -r build the reference and look those notes up, so they depend on the -rdi lines having
// been read first.
void StatementReader::file() {
    const std::uint64_t offset = tokens_[0].offset;
    if (!parseArguments(kFileFlags, offset)) return;
    const Arguments& arguments = arguments_;
    if (arguments.positional.size() != 1) {
        warn(offset, files::problem<ReadProblem::MissingArgument>("file", "exactly one file path"));
        return;
    }
    // The namespace stands in for the reference node's name when -rfn is absent, in both forms, so
    // that notes and lookups use the same key.
    const std::string referenceNode = arguments.has("rfn") ? arguments.value("rfn") : arguments.value("ns");
    if (arguments.has("rdi")) {
        // A reference saved unloaded carries -dr 1 on its depth line. The opened file's lines
        // record the whole tree; a referenced file's own lines count for what that record
        // does not list.
        const bool unloaded = arguments.value("dr") == "1";
        // Loaded references are recorded too, not just unloaded ones, so that the lookup below can
        // tell a reference listed as loaded from one not listed.
        if (read_.frame.depth == 0) read_.state.recordedReferences.emplace(referenceNode, unloaded);
        if (arguments.value("rdi") == "1" && unloaded) unloadedReferenceNodes_.insert(referenceNode);
        return;
    }
    if (!arguments.has("r")) return;

    files::FileReference reference;
    reference.path = arguments.positional[0]->text;
    reference.offset = offset;
    // The prefix turns this file's own name into the one the opened file uses: under prefix "a:",
    // node bRN is looked up as a:bRN. An entry found there decides even if this file's own lines
    // say otherwise.
    const auto recorded = read_.state.recordedReferences.find(read_.frame.prefix + referenceNode);
    reference.unloaded = recorded != read_.state.recordedReferences.end() ? recorded->second
                                                                          : unloadedReferenceNodes_.count(referenceNode) != 0;
    reference.prefix = read_.frame.prefix;
    reference.referenceNode = referenceNode;
    const std::string ns = arguments.value("ns");
    const std::string renamingPrefix = arguments.value("rpr");
    // Under prefix "a:", namespace b gives "a:b:", while renaming prefix b without a namespace
    // gives "a:b_". A namespace of ":" adds nothing, and as it is not empty the renaming prefix is
    // then ignored.
    if (!ns.empty() && ns != ":") {
        reference.prefix += ns + ":";
        reference.ns = ns;
    } else if (ns.empty() && !renamingPrefix.empty() && renamingPrefix != ":") {
        reference.prefix += renamingPrefix + "_";
        reference.ns = renamingPrefix;
    }
    read_.reference(reference);
}

// Names are resolved under the prefix of the file being read. A result of kNoNode leaves select
// with no current node and makes setAttr skip its statement with a warning.
std::size_t StatementReader::resolveNode(const std::string& written) const {
    return resolveNodePath(scene_, read_.frame.prefix, written);
}

}  // namespace host::ma
