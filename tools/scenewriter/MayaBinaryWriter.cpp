/*
 * Builds a tree of tagged groups and chunks in a stream. A group's size is unknown when it opens,
 * so group() writes a zero, remembers the header's offset in open_, and end() seeks back to fill
 * in the real size. The stream must therefore be seekable, and its sizes are right only once
 * finish() has closed the groups still open. The higher-level methods assemble a chunk's data as a
 * byte string and pass it to chunk(). node() and select() leave their form open, so attribute
 * calls land inside it until the caller's end().
 */
#include "MayaBinaryWriter.h"

#include <cstring>

namespace scenewriter {
namespace {

// Most significant byte first, whatever the host's byte order: 0x0102 in 4 bytes gives 00 00 01
// 02. Bits above the requested width are dropped.
std::string bigEndian(std::uint64_t value, int bytes) {
    std::string text;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) text += static_cast<char>((value >> shift) & 0xff);
    return text;
}

std::string cString(const std::string& text) { return text + '\0'; }

}  // namespace

std::string fourBytes(std::uint32_t value) { return bigEndian(value, 4); }

MayaBinaryWriter::MayaBinaryWriter(Variant variant) : MayaBinaryWriter(variant, memory_) {}

MayaBinaryWriter::MayaBinaryWriter(Variant variant, std::ostream& out)
    : variant_(variant), uuids_(variant == Variant::Iff64), out_(out) {
    // This group stays open to enclose everything written later; the header group below is closed
    // at once.
    group(variant == Variant::Iff64 ? "FOR8" : "FOR4", "Maya");
    form("HEAD").chunk("VERS", variant == Variant::Iff64 ? "2024" : "8.0").end();
}

MayaBinaryWriter& MayaBinaryWriter::form(const std::string& type) {
    return group(variant_ == Variant::Iff64 ? "FOR8" : "FOR4", type);
}

MayaBinaryWriter& MayaBinaryWriter::list(const std::string& type) {
    return group(variant_ == Variant::Iff64 ? "LIS8" : "LIS4", type);
}

// The offset goes into two lists: end() pops it from open_, while groupOffsets_ keeps it for
// callers.
MayaBinaryWriter& MayaBinaryWriter::group(const std::string& tag, const std::string& type) {
    open_.push_back(position());
    groupOffsets_.push_back(position());
    header(tag, 0);
    out_ << type.substr(0, 4);
    return *this;
}

// Needs an open group. The size leaves out the group's header but counts its type and the padding
// of its chunks: the 32-bit HEAD group with "8.0" spans 8 + 4 + 8 + 3 + 1 = 24 bytes, so its size
// is 16.
MayaBinaryWriter& MayaBinaryWriter::end() {
    const std::uint64_t start = open_.back();
    open_.pop_back();
    const std::uint64_t headerBytes = variant_ == Variant::Iff64 ? 16 : 8;
    const std::uint64_t end = position();
    const std::uint64_t size = end - start - headerBytes;
    const std::string sizeBytes = variant_ == Variant::Iff64 ? bigEndian(size, 8) : bigEndian(size, 4);
    // The size is the header's last field, at start + 8 in the 64-bit variant and start + 4 in the
    // 32-bit one.
    out_.seekp(static_cast<std::streamoff>(start + headerBytes - sizeBytes.size()));
    out_ << sizeBytes;
    // Back to the end, or the next write would overwrite the group's contents.
    out_.seekp(static_cast<std::streamoff>(end));
    return *this;
}

void MayaBinaryWriter::header(const std::string& tag, std::uint64_t size) {
    out_ << tag.substr(0, 4);
    if (variant_ == Variant::Iff64) {
        // The explicit length keeps the two zero bytes, which would otherwise end the literal.
        out_ << std::string("\xfd\x7f\x00\x00", 4) << bigEndian(size, 8);  // left-over memory, as in real files
    } else {
        out_ << bigEndian(size, 4);
    }
}

MayaBinaryWriter& MayaBinaryWriter::chunk(const std::string& tag, const std::string& data) {
    header(tag, data.size());
    out_ << data;
    const std::size_t alignment = variant_ == Variant::Iff64 ? 8 : 4;
    // The header holds the unpadded size. Five bytes in the 64-bit variant get three of padding;
    // the outer remainder makes it none, not eight, when the data already fits.
    out_ << std::string((alignment - data.size() % alignment) % alignment, '(');  // stale padding
    return *this;
}

MayaBinaryWriter& MayaBinaryWriter::node(const std::string& typeId, const std::string& name,
                                         const std::string& parent, bool shared) {
    // A root node in the 64-bit variant gets 0x0c | 0x80 = 0x8c, and 0x8d if shared; a child gets
    // 0x04, or 0x05 if shared.
    unsigned char flags = parent.empty() ? 0x0c : 0x04;
    if (shared) flags |= 0x01;
    if (uuids_ && parent.empty()) flags |= 0x80;
    std::string data(1, static_cast<char>(flags));
    data += cString(name);
    if (!parent.empty()) data += cString(parent);
    if (uuids_) {
        // Ids hold zero bytes, so nobody may split the chunk at NULs.
        std::string uuid(16, '\0');
        uuid[3] = static_cast<char>(++nextUuid_);
        uuid[9] = '\xbd';
        data += uuid;
    }
    form(typeId);
    return chunk("CREA", data);
}

MayaBinaryWriter& MayaBinaryWriter::select(const std::string& name) {
    form("SLCT");
    return chunk("SLCT", name);
}

MayaBinaryWriter& MayaBinaryWriter::stringAttribute(const std::string& longName, const std::string& shortName) {
    return chunk("ATTR", "aTYP" + bigEndian(0x00F80040, 4) + bigEndian(1, 4) + "STR " + cString(longName) +
                             cString(shortName) + std::string(4, '\0'));
}

MayaBinaryWriter& MayaBinaryWriter::setString(const std::string& attribute, const std::string& value) {
    return chunk("STR ", cString(attribute) + " " + cString(value));
}

MayaBinaryWriter& MayaBinaryWriter::instance(const std::string& child, const std::string& parent) {
    return form("PING").chunk("PRNT", std::string(1, '\0') + cString(child) + cString(parent)).end();
}

MayaBinaryWriter& MayaBinaryWriter::oldPluginRequirement(const std::string& name, const std::string& version) {
    return form("HEAD").chunk("PLUG", cString(name) + cString(version)).end();
}

MayaBinaryWriter& MayaBinaryWriter::pluginRequirement(const std::string& name, const std::string& version,
                                                       const std::vector<std::pair<std::string, std::uint32_t>>& types) {
    std::string data = cString(name) + cString(version);
    std::string options;
    for (const auto& type : types) options += " -nodeType \"" + type.first + "\"";
    data += cString(options);
    for (const auto& [typeName, id] : types) {
        data += cString(typeName);
        for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>((id >> shift) & 0xff);
    }
    return form("HEAD").chunk("PLUG", data).end();
}

MayaBinaryWriter& MayaBinaryWriter::referenceEdits(const std::string& referenceNode, const std::vector<ReferenceEditGroup>& unapplied,
                                                   const std::vector<ReferenceEditGroup>& applied) {
    std::string value = cString("ed") + " " + cString(referenceNode);
    // Unapplied edits come first. An empty list still writes its zero count, so a reader can tell
    // where the second list starts.
    for (const auto* list : {&unapplied, &applied}) {
        value += fourBytes(static_cast<std::uint32_t>(list->size()));
        for (const ReferenceEditGroup& group : *list) {
            value += cString(group.referenceNode) + fourBytes(static_cast<std::uint32_t>(group.edits.size()));
            for (const std::vector<std::string>& edit : group.edits) {
                // The word "12" becomes the bytes 00 00 00 0c, while other words stay text ended
                // by a NUL.
                for (const std::string& word : edit) value += isEditNumber(word) ? fourBytes(static_cast<std::uint32_t>(std::stoul(word))) : cString(word);
            }
        }
    }
    return node("REFN", referenceNode).chunk("REFE", value).end();
}

MayaBinaryWriter& MayaBinaryWriter::notes(const std::string& text) {
    return stringAttribute("notes", "nts").setString("nts", text);
}

MayaBinaryWriter& MayaBinaryWriter::setDouble(const std::string& attribute, double value) {
    std::uint64_t bits = 0;
    // Copies the bit pattern unconverted, so 1.0 is written as 3f f0 and six zero bytes.
    std::memcpy(&bits, &value, sizeof bits);
    return chunk("DBLE", cString(attribute) + " " + bigEndian(bits, 8));
}

MayaBinaryWriter& MayaBinaryWriter::reference(const std::string& path, const std::string& ns,
                                              const std::string& referenceNode) {
    form("FREF");
    chunk("FREF", cString(path) + cString(ns) + "\x01\x01" + cString(referenceNode) + cString("") +
                      cString("VERS|2024|UVER|undef|") + cString("mayaBinary"));
    return end();
}

std::uint64_t MayaBinaryWriter::position() { return static_cast<std::uint64_t>(out_.tellp()); }

void MayaBinaryWriter::finish() {
    while (!open_.empty()) end();
}

// Empty for a writer given an outside stream, since memory_ is then never written to.
std::string MayaBinaryWriter::bytes() {
    finish();
    return memory_.str();
}

}  // namespace scenewriter
