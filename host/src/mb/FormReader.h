#pragma once
// Turns the groups of one Maya binary file into nodes of a scene: the header's plug-in type
// table, references, node forms (a CREA chunk, then attribute chunks) and SLCT forms that
// select existing nodes. Values are kept only for attributes the scene keeps; every other
// chunk is passed over by its size.

#include "ChunkWalker.h"
#include "FileReading.h"

#include <cstdint>
#include <map>
#include <string>

namespace host::mb {

class FormReader {
public:
    FormReader(files::FileReading& read, ChunkWalker& walker);

    // Reads the children of the top group; stops early when the walk fails or the open must
    // stop (read.state.fatal).
    void readTopGroup();

private:
    // Calls onChunk for each data chunk of the group just entered; nested groups are walked
    // without keeping anything. False when the walk failed or onChunk asked to stop.
    template <typename OnChunk>
    bool eachDataChunk(OnChunk onChunk);
    bool walkGroup();
    // Warns about a chunk the walker found malformed; false when the walk itself failed.
    bool malformed(const Chunk& chunk);

    bool readHeaderGroup();
    bool readReferenceGroup();
    bool readNodeForm(const Chunk& form);
    bool create(const Chunk& form, const Chunk& chunk);
    bool select(const Chunk& chunk);
    bool referenceEdits(const Chunk& chunk);
    bool setString(const Chunk& chunk);
    bool setNumber(const Chunk& chunk);
    bool addAttribute(const Chunk& chunk);
    void readPluginTypes(const Chunk& chunk, const std::string& data);
    // The attribute of the current node that a value chunk names, after reading its name
    // and flag byte; nullptr when the scene does not keep it (or the chunk is malformed).
    Attribute* valueTarget(const Chunk& chunk, AttributeKind kind, bool& ok);
    // The type name and code for a node form's type id.
    std::string typeNameOf(std::uint32_t id, int& code) const;

    files::FileReading& read_;
    ChunkWalker& walker_;
    std::map<std::uint32_t, std::string> pluginTypes_;
    std::size_t current_ = kNoNode;
};

}  // namespace host::mb
