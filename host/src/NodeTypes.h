#pragma once
// The host's one table of node types: each type's code and its static attributes.

#include "HostScene.h"

#include <cstdint>
#include <string>

namespace host {

// Gives node, by its type name, its place in the hierarchy and the static attributes of its
// type, with their defaults.
void applyNodeType(Node& node);

// The name of the type a binary file stores as id (four bytes, big-endian), or nullptr
// when the table does not know the id.
const char* typeNameOfId(std::uint32_t id);

// The code every type the table does not list shares.
int unlistedTypeCode();

// Whether the table lists a type of that name.
bool isListedTypeName(const std::string& typeName);

}  // namespace host
