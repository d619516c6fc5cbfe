#include "NodeTypes.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace host {
namespace {

// The code shared by every type the table does not list.
constexpr int kUnlistedTypeCode = 1;

struct NodeType {
    const char* name;
    int code;
    // The id binary files store for the type, four bytes; nullptr where it is not known.
    const char* id;
    const StaticAttribute* statics;
    std::size_t staticCount;
    bool dag;
    // Defined by a plug-in, which binary files name in their header's plug-in table.
    bool plugin = false;
};

constexpr StaticAttribute kShapeStatics[] = {
    {"intermediateObject", "io", AttributeKind::Boolean},
};
constexpr StaticAttribute kFileTextureStatics[] = {
    {"fileTextureName", "ftn", AttributeKind::String},
};
// The file names of the nodes that load files besides textures, as real files set them.
constexpr StaticAttribute kImagePlaneStatics[] = {{"imageName", "imn", AttributeKind::String}};
constexpr StaticAttribute kAudioStatics[] = {{"filename", "f", AttributeKind::String}};
constexpr StaticAttribute kGpuCacheStatics[] = {{"cacheFileName", "cfn", AttributeKind::String}};
constexpr StaticAttribute kAlembicStatics[] = {{"abc_File", "fn", AttributeKind::String}};
constexpr StaticAttribute kFileNameStatics[] = {{"filename", "", AttributeKind::String}};
constexpr StaticAttribute kStandInStatics[] = {{"dso", "", AttributeKind::String}};
constexpr StaticAttribute kUsdStageStatics[] = {{"filePath", "fp", AttributeKind::String}};

// Whether nodes of a type stand in the scene hierarchy (transforms, joints, shapes, lights).
constexpr bool kDag = true;

template <std::size_t N>
constexpr NodeType withStatics(const char* name, int code, const char* id, bool dag, const StaticAttribute (&statics)[N]) {
    return {name, code, id, statics, N, dag};
}
constexpr NodeType plain(const char* name, int code, const char* id, bool dag = false) {
    return {name, code, id, nullptr, 0, dag};
}
// A type whose name binary files need but whose code is the unlisted one.
constexpr NodeType named(const char* name, const char* id, bool dag = false) {
    return plain(name, kUnlistedTypeCode, id, dag);
}
// A built-in type of the unlisted code and no known binary id whose nodes have static attributes.
template <std::size_t N>
constexpr NodeType unlistedWithStatics(const char* name, bool dag, const StaticAttribute (&statics)[N]) {
    return withStatics(name, kUnlistedTypeCode, nullptr, dag, statics);
}
// A plug-in's type, which binary files name in their header, whose nodes have static attributes.
template <std::size_t N>
constexpr NodeType pluginWithStatics(const char* name, bool dag, const StaticAttribute (&statics)[N]) {
    NodeType type = unlistedWithStatics(name, dag, statics);
    type.plugin = true;
    return type;
}

constexpr NodeType kNodeTypes[] = {
    withStatics("nurbsSurface", 288, "NSRF", kDag, kShapeStatics),
    withStatics("mesh", 290, "DMSH", kDag, kShapeStatics),
    plain("ambientLight", 296, "AMBL", kDag),
    plain("directionalLight", 297, "DIRL", kDag),
    plain("pointLight", 299, "POIT", kDag),
    plain("spotLight", 302, "SPTL", kDag),
    plain("areaLight", 303, "ARLT", kDag),
    plain("volumeLight", 304, nullptr, kDag),
    plain("lambert", 357, "RLAM"),
    plain("blinn", 359, "RBLN"),
    plain("phong", 360, "RPHO"),
    plain("phongE", 361, nullptr),
    withStatics("file", 483, "RTFT", !kDag, kFileTextureStatics),
    named("transform", "XFRM", kDag),
    named("camera", "DCAM", kDag),
    named("surfaceShader", "RSSH"),
    named("layeredShader", "LYRS"),
    named("shadingEngine", "SHAD"),
    named("place2dTexture", "RPL2"),
    named("joint", "JOIN", kDag),
    named("nurbsCurve", "NCRV", kDag),
    named("materialInfo", "DMTI"),
    named("lightLinker", "RLLK"),
    named("displayLayerManager", "DPLM"),
    named("displayLayer", "DSPL"),
    named("renderLayerManager", "RNLM"),
    named("renderLayer", "RNDL"),
    named("script", "SCRP"),
    named("shapeEditorManager", "SDML"),
    named("poseInterpolatorManager", "PSDM"),
    named("polyCube", "PCUB"),
    named("polySphere", "PSPH"),
    named("polyPlane", "PMES"),
    named("objectSet", "OBST"),
    named("groupParts", "GRPP"),
    named("groupId", "GPID"),
    named("skinCluster", "FSCL"),
    named("tweak", "FMPT"),
    named("dagPose", "FPOS"),
    named("makeNurbCircle", "NCRC"),
    named("reference", "REFN"),
    unlistedWithStatics("imagePlane", kDag, kImagePlaneStatics),
    unlistedWithStatics("audio", false, kAudioStatics),
    pluginWithStatics("gpuCache", kDag, kGpuCacheStatics),
    pluginWithStatics("AlembicNode", false, kAlembicStatics),
    pluginWithStatics("aiImage", false, kFileNameStatics),
    pluginWithStatics("aiStandIn", kDag, kStandInStatics),
    pluginWithStatics("aiVolume", kDag, kFileNameStatics),
    pluginWithStatics("mayaUsdProxyShape", kDag, kUsdStageStatics),
    pluginWithStatics("PxrTexture", false, kFileNameStatics),
};

// Built when the library is loaded, before any thread reads a scene: every node created
// looks its type up here, so the table is not searched through.
const std::unordered_map<std::string_view, const NodeType*> kTypesByName = [] {
    std::unordered_map<std::string_view, const NodeType*> byName;
    for (const NodeType& type : kNodeTypes) byName.emplace(type.name, &type);
    return byName;
}();

const NodeType* findType(const std::string& typeName) {
    const auto found = kTypesByName.find(typeName);
    return found == kTypesByName.end() ? nullptr : found->second;
}

bool hasId(const NodeType& type, std::uint32_t id) {
    if (!type.id) return false;
    for (int i = 0; i < 4; ++i) {
        if (static_cast<unsigned char>(type.id[i]) != ((id >> (24 - 8 * i)) & 0xff)) return false;
    }
    return true;
}

}  // namespace

const char* typeNameOfId(std::uint32_t id) {
    for (const NodeType& type : kNodeTypes) {
        if (hasId(type, id)) return type.name;
    }
    return nullptr;
}

int unlistedTypeCode() { return kUnlistedTypeCode; }

bool isListedTypeName(const std::string& typeName) { return findType(typeName) != nullptr; }

bool isPluginTypeName(const std::string& typeName) {
    const NodeType* type = findType(typeName);
    return type && type->plugin;
}

int typeCodeOf(const std::string& typeName) {
    const NodeType* type = findType(typeName);
    return type ? type->code : kUnlistedTypeCode;
}

bool isDagTypeName(const std::string& typeName) {
    const NodeType* type = findType(typeName);
    return type && type->dag;
}

StaticAttributes staticAttributesOf(const std::string& typeName) {
    const NodeType* type = findType(typeName);
    return type ? StaticAttributes{type->statics, type->staticCount} : StaticAttributes{};
}

}  // namespace host
