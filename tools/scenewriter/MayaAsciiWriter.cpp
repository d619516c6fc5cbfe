/*
 * Writes a Maya ASCII scene as text, statement by statement, into the writer's own memory or a
 * stream the caller gives. Calls return the writer so that they chain, and their order is the
 * order in the file: attribute lines belong to the node last created or selected. A scene kept in
 * memory is fetched with text(), while one written to a caller's stream is closed with finish().
 */
#include "MayaAsciiWriter.h"

namespace scenewriter {
namespace {

constexpr const char kEndLine[] = "// End of scene.ma\n";

}  // namespace

// Works byte by byte, so a 0x5C that is the second half of a Japanese character is doubled like
// any backslash. The text a"b becomes "a\"b" with its quotes; bytes not listed pass unchanged.
std::string quotedString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

MayaAsciiWriter::MayaAsciiWriter(const std::string& version) : MayaAsciiWriter(memory_, version) {}

// The stream is held by reference and must outlive the writer. Nothing reaches memory_ in this
// case, so text() would give the end line alone.
MayaAsciiWriter::MayaAsciiWriter(std::ostream& out, const std::string& version) : out_(out) {
    out_ << "//Maya ASCII " << version << " scene\n";
}

MayaAsciiWriter& MayaAsciiWriter::referenceRecord(unsigned depth, const std::string& path, const std::string& ns,
                                                  const std::string& referenceNode, bool unloaded) {
    out_ << "file -rdi " << depth << " -ns " << quotedString(ns) << (unloaded ? " -dr 1" : "") << " -rfn "
         << quotedString(referenceNode) << " " << quotedString(path) << ";\n";
    return *this;
}

MayaAsciiWriter& MayaAsciiWriter::reference(const std::string& path, const std::string& ns,
                                            const std::string& referenceNode, bool unloaded) {
    // An unloaded reference gets a depth 1 record ahead of its own statement, and both carry "-dr
    // 1".
    if (unloaded) referenceRecord(1, path, ns, referenceNode, true);
    out_ << "file -r -ns " << quotedString(ns) << (unloaded ? " -dr 1" : "") << " -rfn " << quotedString(referenceNode)
         << " " << quotedString(path) << ";\n";
    return *this;
}

// The type goes out unquoted, the names quoted. An empty parent leaves out "-p".
MayaAsciiWriter& MayaAsciiWriter::node(const std::string& type, const std::string& name, const std::string& parent,
                                       bool shared) {
    out_ << "createNode " << type << (shared ? " -s" : "") << " -n " << quotedString(name);
    if (!parent.empty()) out_ << " -p " << quotedString(parent);
    out_ << ";\n";
    return *this;
}

MayaAsciiWriter& MayaAsciiWriter::select(const std::string& name) {
    out_ << "select -ne " << name << ";\n";
    return *this;
}

MayaAsciiWriter& MayaAsciiWriter::stringAttribute(const std::string& longName, const std::string& shortName) {
    out_ << "\taddAttr -ci true -sn " << quotedString(shortName) << " -ln " << quotedString(longName)
         << " -dt \"string\";\n";
    return *this;
}

// The leading dot is added here, so pass the bare attribute name, such as "ftn".
MayaAsciiWriter& MayaAsciiWriter::setString(const std::string& attribute, const std::string& value) {
    out_ << "\tsetAttr \"." << attribute << "\" -type \"string\" " << quotedString(value) << ";\n";
    return *this;
}

MayaAsciiWriter& MayaAsciiWriter::setBoolean(const std::string& attribute, bool value) {
    out_ << "\tsetAttr \"." << attribute << "\" " << (value ? "yes" : "no") << ";\n";
    return *this;
}

// The attribute has to be declared before it can be set, and both lines apply to the current node.
MayaAsciiWriter& MayaAsciiWriter::notes(const std::string& text) {
    return stringAttribute("notes", "nts").setString("nts", text);
}

// Digits only: "12" is written bare, while "-1", "1.5" and an empty word are quoted.
bool isEditNumber(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

MayaAsciiWriter& MayaAsciiWriter::referenceEdits(const std::string& referenceNode, const std::vector<ReferenceEditGroup>& unapplied,
                                                 const std::vector<ReferenceEditGroup>& applied) {
    out_ << "createNode reference -n " << quotedString(referenceNode) << ";\n\tsetAttr \".ed\" -type \"dataReferenceEdits\" \n\t\t"
         << quotedString(referenceNode);
    for (const auto* list : {&unapplied, &applied}) {
        for (const ReferenceEditGroup& group : *list) {
            // The number is that of the edits, not of their words. A group for "crateRN" with the
            // single edit {2, a, b} gives "crateRN" 1 and, on the next line, 2 "a" "b".
            out_ << "\n\t\t" << quotedString(group.referenceNode) << " " << group.edits.size();
            for (const std::vector<std::string>& edit : group.edits) {
                out_ << "\n\t\t";
                for (std::size_t i = 0; i < edit.size(); ++i) out_ << (i ? " " : "") << (isEditNumber(edit[i]) ? edit[i] : quotedString(edit[i]));
            }
        }
    }
    out_ << ";\n";
    return *this;
}

MayaAsciiWriter& MayaAsciiWriter::raw(const std::string& text) {
    out_ << text;
    return *this;
}

// Taken from the stream's write position, so it includes the header line and needs a stream that
// can tell its position.
std::uintmax_t MayaAsciiWriter::bytesWritten() { return static_cast<std::uintmax_t>(out_.tellp()); }

void MayaAsciiWriter::finish() { out_ << kEndLine; }

// The end line is added to the returned copy only, so more can be written afterwards. Calling
// finish() first would give it twice.
std::string MayaAsciiWriter::text() const { return memory_.str() + kEndLine; }

// The same text without the end line, like a file that breaks off early.
std::string MayaAsciiWriter::cutText() const { return memory_.str(); }

}  // namespace scenewriter
