#pragma once
// The host's one table of node types: each type's code, its binary id, whether its nodes
// stand in the scene hierarchy, and its static attributes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

enum class AttributeKind { String, Boolean };

// An attribute every node of a type has, as the table lists it.
struct StaticAttribute {
    const char* longName;
    const char* shortName;
    AttributeKind kind;
};
// The static attributes of a type: a view of the table.
struct StaticAttributes {
    const StaticAttribute* first = nullptr;
    std::size_t count = 0;
    const StaticAttribute* begin() const { return first; }
    const StaticAttribute* end() const { return first + count; }
};

// The host's type code for a node type name; types the host has no code for share one
// code that no listed type has.
int typeCodeOf(const std::string& typeName);

// The static attributes every node of the type has; none for a type the table does not list.
StaticAttributes staticAttributesOf(const std::string& typeName);

// Whether the table lists the type as one whose nodes stand in the scene hierarchy.
bool isDagTypeName(const std::string& typeName);

// The name of the type a binary file stores as id (four bytes, big-endian), or nullptr
// when the table does not know the id.
const char* typeNameOfId(std::uint32_t id);

// The code every type the table does not list shares.
int unlistedTypeCode();

// Whether the table lists a type of that name.
bool isListedTypeName(const std::string& typeName);
// Whether the table lists it as a plug-in's type, which a binary file's plug-in table names.
bool isPluginTypeName(const std::string& typeName);

}  // namespace host
