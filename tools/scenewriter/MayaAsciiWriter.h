#pragma once
// Writes Maya ASCII scene files for the tests, the benchmarks and the examples, statement
// by statement as the application writes them: a header, references, createNode with the
// attributes that follow it, select of an existing node, and the end line. The same calls as
// the binary
// writer, so that a test can write one scene in both formats.

#include "ReferenceEditGroup.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

namespace scenewriter {

class MayaAsciiWriter {
public:
    // Starts with the header line "//Maya ASCII VERSION scene". The first writes into memory
    // (see text()); the second into a stream, so that files of any size can be written with
    // little memory.
    explicit MayaAsciiWriter(const std::string& version = "2024");
    MayaAsciiWriter(std::ostream& out, const std::string& version = "2024");

    // "file -r": a reference with its namespace and reference node; unloaded adds the depth
    // record a scene saved with the reference unloaded carries.
    MayaAsciiWriter& reference(const std::string& path, const std::string& ns, const std::string& referenceNode,
                               bool unloaded = false);
    // "file -rdi DEPTH": one line of the file's record of its reference tree, for a reference
    // DEPTH levels down; its reference node carries the namespaces above it.
    MayaAsciiWriter& referenceRecord(unsigned depth, const std::string& path, const std::string& ns,
                                     const std::string& referenceNode, bool unloaded);
    // "createNode TYPE -n NAME [-p PARENT] [-s]": the node the next attribute lines go to.
    MayaAsciiWriter& node(const std::string& type, const std::string& name, const std::string& parent = "",
                          bool shared = false);
    // "select -ne NAME": makes an existing node the one attribute lines go to.
    MayaAsciiWriter& select(const std::string& name);
    MayaAsciiWriter& stringAttribute(const std::string& longName, const std::string& shortName);
    // A string value, escaped as the application escapes it.
    MayaAsciiWriter& setString(const std::string& attribute, const std::string& value);
    MayaAsciiWriter& setBoolean(const std::string& attribute, bool value);
    // A "notes" string attribute (short name "nts") holding text.
    MayaAsciiWriter& notes(const std::string& text);
    // "createNode reference" with its edits value: the root (the node's own name), then the
    // groups of edits not applied when the file was saved, then those applied.
    MayaAsciiWriter& referenceEdits(const std::string& referenceNode, const std::vector<ReferenceEditGroup>& unapplied,
                                    const std::vector<ReferenceEditGroup>& applied);
    // Any other text, as it is.
    MayaAsciiWriter& raw(const std::string& text);

    std::uintmax_t bytesWritten();
    // Writes the line the application ends every file with ("// End of scene.ma") into the
    // stream.
    void finish();
    // What was written into memory, as a whole file: with its end line.
    std::string text() const;
    // The same without the end line: a file cut short.
    std::string cutText() const;

private:
    std::ostringstream memory_;
    std::ostream& out_;
};

// text as a quoted string of a scene file.
std::string quotedString(const std::string& text);

}  // namespace scenewriter
