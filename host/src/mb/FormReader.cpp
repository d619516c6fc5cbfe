#include "FormReader.h"

#include "NodeCreation.h"
#include "NodePaths.h"
#include "NodeTypes.h"

#include <cstdio>
#include <utility>

namespace host::mb {
namespace {

constexpr std::uint32_t kHead = fourCC("HEAD");
constexpr std::uint32_t kReferences = fourCC("FREF");
constexpr std::uint32_t kReferenceDepths = fourCC("FRDI");
constexpr std::uint32_t kSelect = fourCC("SLCT");
constexpr std::uint32_t kCreate = fourCC("CREA");
constexpr std::uint32_t kPlugin = fourCC("PLUG");
constexpr std::uint32_t kString = fourCC("STR ");
constexpr std::uint32_t kDouble = fourCC("DBLE");
constexpr std::uint32_t kAddAttribute = fourCC("ATTR");
constexpr std::uint32_t kReferenceNode = fourCC("REFN");
constexpr std::uint32_t kReferenceEdits = fourCC("REFE");
// Forms that create no node: "parent -add" (instancing), one PRNT chunk.
constexpr std::uint32_t kInstance = fourCC("PING");

// CREA flag bits: the node has no parent (files of 2016 and later), and the node is shared
// (reused when the scene has one of that name, as "createNode -s").
constexpr unsigned char kNoParent = 0x80;
constexpr unsigned char kShared = 0x01;
constexpr std::size_t kUuidBytes = 16;

std::string quoted(std::uint32_t tag) { return "\"" + fourCCText(tag) + "\""; }

bool isForm(std::uint32_t tag) { return tag == fourCC("FOR4") || tag == fourCC("FOR8"); }

// The NUL-terminated field of data that starts at at, which moves past it; false when
// data ends first.
bool takeField(const std::string& data, std::size_t& at, std::string& field) {
    const std::size_t end = data.find('\0', at);
    if (end == std::string::npos) return false;
    field = data.substr(at, end - at);
    at = end + 1;
    return true;
}

std::string withoutControlBytes(const std::string& field) {
    std::size_t start = 0;
    while (start < field.size() && static_cast<unsigned char>(field[start]) < 0x20) ++start;
    return field.substr(start);
}

// The type name of an id neither table knows: its four bytes when they are printable,
// otherwise its hex value. Never a name the type table lists, so no type is guessed.
std::string unknownTypeName(std::uint32_t id) {
    std::string text;
    bool printable = true;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char byte = static_cast<unsigned char>(id >> shift);
        printable = printable && byte >= 0x20 && byte < 0x7f;
        text += static_cast<char>(byte);
    }
    if (printable && !isListedTypeName(text)) return text;
    char hex[11];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(id));
    return hex;
}

// Finds the long and short names of a string attribute in an ATTR chunk by their place
// after the "STR " data type rather than field by field, since the fields before them
// differ between versions of the format.
enum class AttributeNames { NotString, Malformed, Found };

AttributeNames stringAttributeNames(const std::string& data, std::string& longName, std::string& shortName) {
    if (data.size() < 4 || data.compare(0, 4, "aTYP") != 0) return AttributeNames::NotString;
    const std::size_t type = data.find("STR ", 4);
    if (type == std::string::npos) return AttributeNames::NotString;
    std::size_t at = type + 4;
    if (!takeField(data, at, longName) || !takeField(data, at, shortName) || longName.empty()) {
        return AttributeNames::Malformed;
    }
    return AttributeNames::Found;
}

}  // namespace

FormReader::FormReader(files::FileReading& read, ChunkWalker& walker) : read_(read), walker_(walker) {}

template <typename OnChunk>
bool FormReader::eachDataChunk(OnChunk onChunk) {
    Chunk chunk;
    for (;;) {
        switch (walker_.next(chunk)) {
            case ChunkWalker::Step::EndOfGroup:
                return true;
            case ChunkWalker::Step::Failed:
                return false;
            case ChunkWalker::Step::Chunk:
                if (chunk.group ? !walkGroup() : !onChunk(chunk)) return false;
        }
    }
}

// Nested groups hold nothing the scene keeps, but their sizes and nesting are checked all
// the same, so that no part of a file escapes the budgets.
bool FormReader::walkGroup() {
    return eachDataChunk([](const Chunk&) { return true; });
}

bool FormReader::malformed(const Chunk& chunk) {
    if (walker_.failed()) return false;
    read_.report.warn(chunk.offset, files::withOutcome(walker_.malformation(), "chunk skipped"));
    return true;
}

void FormReader::readTopGroup() {
    Chunk chunk;
    while (!read_.state.fatal && walker_.next(chunk) == ChunkWalker::Step::Chunk) {
        if (!chunk.group) continue;  // nothing the scene keeps sits directly in the top group
        bool more = true;
        if (!isForm(chunk.tag) || chunk.groupType == kReferenceDepths || chunk.groupType == kInstance) {
            // Lists hold the connections. Depth records describe the references of referenced
            // files, which are read from those files themselves. Instancing makes no node.
            more = walkGroup();
        } else if (chunk.groupType == kHead) {
            more = readHeaderGroup();
        } else if (chunk.groupType == kReferences) {
            more = readReferenceGroup();
        } else {
            more = readNodeForm(chunk);
        }
        if (!more) return;
    }
}

bool FormReader::readHeaderGroup() {
    return eachDataChunk([this](const Chunk& chunk) {
        if (chunk.tag != kPlugin) return true;
        std::string data;
        if (!walker_.readRest(data)) return malformed(chunk);
        readPluginTypes(chunk, data);
        return true;
    });
}

// A plug-in requirement: name, version and options, then (type name, four-byte id) pairs
// naming the plug-in's node types.
void FormReader::readPluginTypes(const Chunk& chunk, const std::string& data) {
    std::size_t at = 0;
    std::string field;
    // Files before 2014 write only the name and the version, with no options and no table.
    for (int skipped = 0; skipped < 3; ++skipped) {
        if (skipped == 2 && at == data.size()) return;
        if (!takeField(data, at, field)) {
            read_.report.warn(chunk.offset, files::problem<ReadProblem::PluginWithoutHeader>());
            return;
        }
    }
    while (at < data.size()) {
        if (!takeField(data, at, field) || data.size() - at < 4) {
            read_.report.warn(chunk.offset, files::problem<ReadProblem::PluginTableCut>());
            return;
        }
        std::uint32_t id = 0;
        for (int i = 0; i < 4; ++i) id = id << 8 | static_cast<unsigned char>(data[at++]);
        pluginTypes_[id] = field;
    }
}

// Each chunk of a reference group is one reference: its path first, then its namespace,
// each possibly behind control bytes.
bool FormReader::readReferenceGroup() {
    return eachDataChunk([this](const Chunk& chunk) {
        if (chunk.tag != kReferences) return true;
        std::string data;
        if (!walker_.readRest(data)) return malformed(chunk);
        std::size_t at = 0;
        std::string path;
        std::string ns;
        if (!takeField(data, at, path)) path = data;
        path = withoutControlBytes(path);
        if (takeField(data, at, ns)) ns = withoutControlBytes(ns);
        std::string referenceNode;
        if (takeField(data, at, referenceNode)) referenceNode = withoutControlBytes(referenceNode);
        if (path.empty()) {
            read_.report.warn(chunk.offset, files::problem<ReadProblem::ReferenceWithoutPath>());
            return true;
        }
        files::FileReference reference;
        reference.path = path;
        const bool inNamespace = !ns.empty() && ns != ":";
        reference.prefix = read_.frame.prefix + (inNamespace ? ns + ":" : "");
        if (inNamespace) reference.ns = ns;
        reference.offset = chunk.offset;
        reference.referenceNode = referenceNode;
        read_.reference(reference);
        return !read_.state.fatal;
    });
}

bool FormReader::readNodeForm(const Chunk& form) {
    current_ = kNoNode;
    bool first = true;
    return eachDataChunk([&](const Chunk& chunk) {
        if (first) {
            first = false;
            const std::uint32_t expected = form.groupType == kSelect ? kSelect : kCreate;
            if (chunk.tag != expected) {
                read_.report.warn(form.offset, files::problem<ReadProblem::FormWithoutStart>(quoted(form.groupType), quoted(expected)));
                return true;
            }
            return expected == kSelect ? select(chunk) : create(form, chunk);
        }
        if (current_ == kNoNode) return true;
        if (chunk.tag == kString) return setString(chunk);
        if (chunk.tag == kDouble) return setNumber(chunk);
        if (chunk.tag == kAddAttribute) return addAttribute(chunk);
        if (chunk.tag == kReferenceEdits && form.groupType == kReferenceNode) return referenceEdits(chunk);
        return true;  // FLGS keeps the default; other values are nothing the scene keeps
    });
}

std::string FormReader::typeNameOf(std::uint32_t id, int& code) const {
    if (const char* listed = typeNameOfId(id)) {
        code = typeCodeOf(listed);
        return listed;
    }
    code = unlistedTypeCode();
    auto plugin = pluginTypes_.find(id);
    // A plug-in table names its own types, never one of the host's.
    const bool pluginsOwn = plugin != pluginTypes_.end() && !plugin->second.empty() &&
                            (!isListedTypeName(plugin->second) || isPluginTypeName(plugin->second));
    if (pluginsOwn) {
        return plugin->second;
    }
    return unknownTypeName(id);
}

bool FormReader::create(const Chunk& form, const Chunk& chunk) {
    unsigned char flags = 0;
    std::string name;
    std::string parent;
    if (!walker_.readByte(flags) || !walker_.readCString(name)) return malformed(chunk);
    // Without the no-parent bit, a parent follows unless nothing does (files before 2016).
    const bool hasParent = !(flags & kNoParent) && walker_.remaining() > 0;
    if (hasParent && !walker_.readCString(parent)) return malformed(chunk);
    if (walker_.remaining() != 0 && walker_.remaining() != kUuidBytes) {
        read_.report.warn(chunk.offset, files::problem<ReadProblem::NodeChunkTrailingBytes>(std::to_string(walker_.remaining())));
        return true;
    }
    int code = 0;
    const std::string typeName = typeNameOf(form.groupType, code);
    const files::NodeRequest request{name, typeName, code, (flags & kShared) != 0, hasParent ? &parent : nullptr,
                                     chunk.offset};
    current_ = files::createNode(read_, request).node;
    return !read_.state.fatal;
}

// A reference node's edits: the attribute "ed", its flag byte, then the value.
bool FormReader::referenceEdits(const Chunk& chunk) {
    std::string data;
    if (!walker_.readRest(data)) return malformed(chunk);
    if (data.size() < 4 || data.compare(0, 3, std::string("ed\0", 3)) != 0) return true;
    files::ByteFields fields(data.data() + 4, data.size() - 4);
    files::recordReferenceEdits(read_, current_, fields, true, chunk.offset);
    return !read_.state.fatal;
}

// The name of an existing node, not NUL-terminated, usually behind ':' for the root namespace.
bool FormReader::select(const Chunk& chunk) {
    std::string name;
    if (!walker_.readRest(name)) return malformed(chunk);
    while (!name.empty() && name.back() == '\0') name.pop_back();
    current_ = resolveNodePath(read_.scene, read_.frame.prefix, name);
    return true;
}

Attribute* FormReader::valueTarget(const Chunk& chunk, AttributeKind kind, bool& ok) {
    std::string path;
    unsigned char flags = 0;
    ok = walker_.readCString(path) && walker_.readByte(flags);
    if (!ok) {
        ok = malformed(chunk);
        return nullptr;
    }
    Node& node = read_.scene.node(current_);
    Attribute* attribute = node.findAttribute(path);
    if (attribute && attribute->kind != kind) {
        read_.report.warn(chunk.offset, files::problem<ReadProblem::ValueKindMismatch>(quoted(chunk.tag), node.name + "." + attribute->longName,
                                                        attribute->kind == AttributeKind::String ? "a string" : "a boolean"));
        return nullptr;
    }
    return attribute;
}

bool FormReader::setString(const Chunk& chunk) {
    bool ok = true;
    Attribute* attribute = valueTarget(chunk, AttributeKind::String, ok);
    if (!attribute) return ok;
    std::string value;
    if (!walker_.readCString(value)) return malformed(chunk);
    return read_.text.setString(current_, *attribute, std::move(value), chunk.offset);
}

// Booleans are stored as doubles, non-zero for true. Some writers put a 32-bit count in
// front of the value; it is passed over.
bool FormReader::setNumber(const Chunk& chunk) {
    bool ok = true;
    Attribute* attribute = valueTarget(chunk, AttributeKind::Boolean, ok);
    if (!attribute) return ok;
    if (walker_.remaining() % 8 == 4) walker_.skip(4);
    double value = 0;
    if (!walker_.readDouble(value)) return malformed(chunk);
    attribute->flag = value != 0;
    return true;
}

bool FormReader::addAttribute(const Chunk& chunk) {
    std::string data;
    if (!walker_.readRest(data)) return malformed(chunk);
    std::string longName;
    std::string shortName;
    switch (stringAttributeNames(data, longName, shortName)) {
        case AttributeNames::NotString:
            return true;
        case AttributeNames::Malformed:
            read_.report.warn(chunk.offset, files::problem<ReadProblem::AttributeWithoutNames>());
            return true;
        case AttributeNames::Found:
            read_.scene.node(current_).addAttribute(longName, shortName, AttributeKind::String);
            return true;
    }
    return true;
}

}  // namespace host::mb
