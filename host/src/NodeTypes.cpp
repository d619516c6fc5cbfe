/*
 * Keeps a constant table that maps a type name to its numeric code and to the attributes its nodes
 * start with. Both public functions go through findType, and each has its own answer for an
 * unlisted name: typeCodeOf gives the shared code, addStaticAttributes leaves the node as it is.
 */
#include "NodeTypes.h"

#include <cstring>

namespace host {
namespace {

// The code shared by every type the table does not list.
constexpr int kUnlistedTypeCode = 1;

struct StaticAttribute {
    const char* longName;
    const char* shortName;
    AttributeKind kind;
};

struct NodeType {
    const char* name;
    int code;
    const StaticAttribute* statics;
    std::size_t staticCount;
};

constexpr StaticAttribute kShapeStatics[] = {
    {"intermediateObject", "io", AttributeKind::Boolean},
};
constexpr StaticAttribute kFileTextureStatics[] = {
    {"fileTextureName", "ftn", AttributeKind::String},
};

// Taking the array by reference lets N be deduced, so the stored count cannot drift from the
// list's real length.
template <std::size_t N>
constexpr NodeType withStatics(const char* name, int code, const StaticAttribute (&statics)[N]) {
    return {name, code, statics, N};
}
constexpr NodeType plain(const char* name, int code) { return {name, code, nullptr, 0}; }

constexpr NodeType kNodeTypes[] = {
    withStatics("nurbsSurface", 288, kShapeStatics),
    withStatics("mesh", 290, kShapeStatics),
    plain("ambientLight", 296),
    plain("directionalLight", 297),
    plain("pointLight", 299),
    plain("spotLight", 302),
    plain("areaLight", 303),
    plain("volumeLight", 304),
    plain("lambert", 357),
    plain("blinn", 359),
    plain("phong", 360),
    plain("phongE", 361),
    withStatics("file", 483, kFileTextureStatics),
};

// The match is exact and case-sensitive: "mesh" finds code 290, "Mesh" finds nothing. The pointer
// refers to the constant table, so it stays valid.
const NodeType* findType(const std::string& typeName) {
    for (const NodeType& type : kNodeTypes) {
        if (typeName == type.name) return &type;
    }
    return nullptr;
}

}  // namespace

int typeCodeOf(const std::string& typeName) {
    const NodeType* type = findType(typeName);
    return type ? type->code : kUnlistedTypeCode;
}

void addStaticAttributes(Node& node) {
    const NodeType* type = findType(node.typeName);
    if (!type) return;
    for (std::size_t i = 0; i < type->staticCount; ++i) {
        const StaticAttribute& attribute = type->statics[i];
        // addAttribute returns an existing attribute of either name instead of adding a second, so
        // repeating the call is harmless.
        node.addAttribute(attribute.longName, attribute.shortName, attribute.kind);
    }
}

}  // namespace host
