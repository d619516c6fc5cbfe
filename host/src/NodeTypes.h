#pragma once
// The host's one table of node types: each type's code and its static attributes.

#include "HostScene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The static attributes every node of the type has, with their defaults.
std::vector<Attribute> staticAttributesOf(const std::string& typeName);

// Whether the table lists the type as one whose nodes stand in the scene hierarchy.
bool isDagTypeName(const std::string& typeName);

// The name of the type a binary file stores as id (four bytes, big-endian), or nullptr
// when the table does not know the id.
const char* typeNameOfId(std::uint32_t id);

// The code every type the table does not list shares.
int unlistedTypeCode();

// Whether the table lists a type of that name.
bool isListedTypeName(const std::string& typeName);

}  // namespace host
