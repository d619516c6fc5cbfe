#pragma once
// The one rule by which both readers make a node, whatever the format: the name is checked,
// a shared create reuses the node of that name, the scene's node budget holds, the parent is
// looked up (a warning when it is missing), and the node gets the file's namespace prefix.

#include "FileReading.h"

#include <cstdint>
#include <string>

namespace host::files {

struct NodeRequest {
    const std::string& name;
    const std::string& typeName;
    int typeCode = 0;
    // Reuse the node of that name when the scene has one ("createNode -s").
    bool shared = false;
    // The parent as the file names it; nullptr for none.
    const std::string* parent = nullptr;
    // Where the request stands in the file, for messages.
    std::uint64_t offset = 0;
};

enum class NodeOutcome { Created, Reused, InvalidName, OverBudget };

struct MadeNode {
    NodeOutcome outcome;
    std::size_t node = kNoNode;  // kNoNode unless created or reused
};

// Makes (or reuses) the node request asks for in read's scene. An invalid name is a warning;
// going over the node budget or the kept-bytes budget fails the whole open
// (read.state.fatal is set), and the reader must stop.
MadeNode createNode(FileReading& read, const NodeRequest& request);

}  // namespace host::files
