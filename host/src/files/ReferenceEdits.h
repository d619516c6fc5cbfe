#pragma once
// Reference edits: the changes a scene file recorded to nodes of the files it references (a
// shape made an intermediate object, a texture pointed elsewhere, notes added to a rig
// control, a node moved under another parent). Both formats store them as one value per
// reference node; each is read into one form here and applied once the opened scene's whole
// reference tree is loaded, the deepest files' first, so that the scene is the one the artist
// sees.

#include "Diagnostic.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {
class Scene;
}

namespace host::files {

struct ReferenceEdit {
    std::uint32_t kind = 0;
    std::uint32_t subKind = 0;  // kind 5 only
    std::vector<std::string> fields;
};

// Budgets against hostile values: ten times the largest real ones.
constexpr std::size_t kMostEditsPerValue = 200000;
constexpr std::size_t kMostEditBytes = std::size_t(16) << 20;
constexpr std::size_t kMostEditsPerOpen = 2000000;
// The most fields of one value, all edits together: a field costs more to keep than its
// bytes in the file, so an empty string's three bytes must not stand for unbounded memory.
constexpr std::size_t kMostFieldsPerValue = 4000000;

// Where a value's fields come from, after the format's own decoding: the ASCII value's
// tokens, or the binary chunk's strings and big-endian numbers.
class EditFields {
public:
    virtual ~EditFields() = default;
    // False at the value's end, or when what comes is no such field.
    virtual bool text(std::string& out) = 0;
    virtual bool number(std::uint32_t& out) = 0;
    virtual bool atEnd() const = 0;
};

// Why a value was not read: it is malformed (reason says how), or past a budget.
struct EditValueProblem {
    enum Kind { None, Malformed, TooManyEdits, EditTooLong } kind = None;
    std::string reason;
};

// Reads a whole value: the root, then groups of a name, a count and that many edits, each a
// kind (and for kind 5 a sub-kind) and the fields the kind table gives it. A binary value
// writes how many groups each of its two lists holds (listsCounted); an ASCII value writes
// its groups one after the other. Kind None when it was read whole; else edits holds nothing,
// and a malformed value's reason says why ("unknown edit kind 6").
EditValueProblem readEditValue(EditFields& fields, bool listsCounted, std::size_t mostEdits, std::vector<ReferenceEdit>& edits);

// The ASCII value's tokens (after -type "dataReferenceEdits"), and the binary chunk's value
// (after the attribute name and its flag byte), as EditFields.
class TokenFields : public EditFields {
public:
    explicit TokenFields(const std::vector<std::string>& tokens) : tokens_(tokens) {}
    bool text(std::string& out) override;
    bool number(std::uint32_t& out) override;
    bool atEnd() const override { return next_ == tokens_.size(); }

private:
    const std::vector<std::string>& tokens_;
    std::size_t next_ = 0;
};

class ByteFields : public EditFields {
public:
    ByteFields(const char* data, std::size_t size) : data_(data), size_(size) {}
    bool text(std::string& out) override;
    bool number(std::uint32_t& out) override;
    bool atEnd() const override { return next_ == size_; }

private:
    const char* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

// One reference node's edits, as the file holding it recorded them.
struct ReferenceEditValue {
    // The reference node's name in the scene, and what the names in its edits get in front:
    // the namespaces of the file that holds it.
    std::string holder;
    std::string prefix;
    unsigned depth = 0;
    Place place;
    // The reference node's reference is not loaded: none of its edits applies.
    bool unloaded = false;
    std::vector<ReferenceEdit> edits;
};

// What became of one value's edits.
struct EditCounts {
    std::size_t applied = 0;
    std::size_t failed = 0;
    std::size_t unloaded = 0;
};

// Applies values to scene, the deepest files' first (in file order within one depth), and
// returns what became of each value's edits, in the order given. Acted on: parent edits,
// addAttr of string attributes, setAttr of the string and boolean attributes the scene keeps,
// deleteAttr of a string attribute; the rest apply to nothing the scene keeps. An edit whose
// node is not loaded fails; each value with failed edits adds one warning to out.
std::vector<EditCounts> applyReferenceEdits(Scene& scene, const std::vector<ReferenceEditValue>& values, Diagnostics& out);

}  // namespace host::files
