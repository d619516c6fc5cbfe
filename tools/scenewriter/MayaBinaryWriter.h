#pragma once
// Writes Maya binary scene files for the tests, the benchmarks and the examples, in either
// container variant, the way the application lays them out: stale bytes in padding and in
// the 64-bit header's spare word, node forms of a CREA chunk and attribute chunks, SLCT
// forms, reference groups.

#include "ReferenceEditGroup.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace scenewriter {

class MayaBinaryWriter {
public:
    enum class Variant { Iff32, Iff64 };

    // Opens the top group, of type "Maya", and a header group. The first writes into memory
    // (see bytes()); the second into a seekable stream, so that files of any size can be
    // written with little memory.
    explicit MayaBinaryWriter(Variant variant);
    MayaBinaryWriter(Variant variant, std::ostream& out);

    MayaBinaryWriter& form(const std::string& type);  // FOR4 / FOR8 group
    MayaBinaryWriter& list(const std::string& type);  // LIS4 / LIS8 group
    MayaBinaryWriter& end();                          // closes the innermost group
    MayaBinaryWriter& chunk(const std::string& tag, const std::string& data);

    // A node form with its CREA chunk, left open for attribute chunks.
    MayaBinaryWriter& node(const std::string& typeId, const std::string& name, const std::string& parent = "",
                           bool shared = false);
    // An SLCT form selecting an existing node, left open.
    MayaBinaryWriter& select(const std::string& name);
    MayaBinaryWriter& stringAttribute(const std::string& longName, const std::string& shortName);
    MayaBinaryWriter& setString(const std::string& attribute, const std::string& value);
    MayaBinaryWriter& setDouble(const std::string& attribute, double value);
    // A "notes" string attribute (short name "nts") holding text.
    MayaBinaryWriter& notes(const std::string& text);
    // A reference node's form with its REFE chunk: the root (the node's own name), then the
    // groups of edits not applied when the file was saved, then those applied, each list
    // after its length.
    MayaBinaryWriter& referenceEdits(const std::string& referenceNode, const std::vector<ReferenceEditGroup>& unapplied,
                                     const std::vector<ReferenceEditGroup>& applied);
    // A FREF form with one FREF chunk: path, namespace, reference node.
    MayaBinaryWriter& reference(const std::string& path, const std::string& ns, const std::string& referenceNode);

    // A PING form: "parent -add", the child made an instance under another parent, as one
    // PRNT chunk. It creates no node.
    MayaBinaryWriter& instance(const std::string& child, const std::string& parent);
    // A header group with a PLUG chunk as files before 2014 write it: the plug-in's name and
    // version only.
    MayaBinaryWriter& oldPluginRequirement(const std::string& name, const std::string& version);
    // A header group with a PLUG chunk as files since 2014 write it: the plug-in's name,
    // version and requirement options, then each node type it defines with its id.
    MayaBinaryWriter& pluginRequirement(const std::string& name, const std::string& version,
                                        const std::vector<std::pair<std::string, std::uint32_t>>& types);

    // Offsets of every group's header, in the order they were opened.
    const std::vector<std::uint64_t>& groupOffsets() const { return groupOffsets_; }
    // Closes every open group.
    void finish();
    // Closes every open group and returns the bytes written into memory.
    std::string bytes();

private:
    MayaBinaryWriter& group(const std::string& tag, const std::string& type);
    void header(const std::string& tag, std::uint64_t size);

    std::uint64_t position();

    Variant variant_;
    bool uuids_;
    std::ostringstream memory_;
    std::ostream& out_;
    std::vector<std::uint64_t> open_;  // header offsets of open groups
    std::vector<std::uint64_t> groupOffsets_;
    unsigned nextUuid_ = 0;
};

// Chunk data for a four-byte id or tag.
std::string fourBytes(std::uint32_t value);

}  // namespace scenewriter
