/*
 * Fills a scene with the nodes that files expect to find already there. A constant table gives
 * each node's name, type and parent, and addDefaultNodes creates them in table order. Parents are
 * looked up by name in the scene being filled, so the order of the table matters.
 */
#include "HostScene.h"

namespace host {
namespace {

// One row of the table. The parent is the name of an earlier row, or null for a node that has
// none.
struct DefaultNode {
    const char* name;
    const char* typeName;
    const char* parent;
};

// Nodes every scene of the host has before a file adds its own; files only select them
// (or reuse them with createNode -s). Nodes that files create themselves are not here.
constexpr DefaultNode kDefaultNodes[] = {
    {"time1", "time", nullptr},
    {"hardwareRenderingGlobals", "hardwareRenderingGlobals", nullptr},
    {"renderPartition", "partition", nullptr},
    {"renderGlobalsList1", "renderGlobalsList", nullptr},
    {"defaultLightList1", "defaultLightList", nullptr},
    {"defaultShaderList1", "defaultShaderList", nullptr},
    {"postProcessList1", "postProcessList", nullptr},
    {"defaultRenderUtilityList1", "defaultRenderUtilityList", nullptr},
    {"defaultRenderingList1", "defaultRenderingList", nullptr},
    {"lightList1", "lightList", nullptr},
    {"defaultTextureList1", "defaultTextureList", nullptr},
    {"lambert1", "lambert", nullptr},
    {"standardSurface1", "standardSurface", nullptr},
    {"particleCloud1", "particleCloud", nullptr},
    {"initialShadingGroup", "shadingEngine", nullptr},
    {"initialParticleSE", "shadingEngine", nullptr},
    {"initialMaterialInfo", "materialInfo", nullptr},
    {"shaderGlow1", "shaderGlow", nullptr},
    {"defaultRenderGlobals", "renderGlobals", nullptr},
    {"defaultRenderQuality", "renderQuality", nullptr},
    {"defaultResolution", "resolution", nullptr},
    {"defaultLightSet", "objectSet", nullptr},
    {"defaultObjectSet", "objectSet", nullptr},
    {"defaultHardwareRenderGlobals", "hwRenderGlobals", nullptr},
    {"hardwareRenderGlobals", "hardwareRenderGlobals", nullptr},
    {"characterPartition", "partition", nullptr},
    {"lightLinker1", "lightLinker", nullptr},
    {"strokeGlobals", "strokeGlobals", nullptr},
    {"ikSystem", "ikSystem", nullptr},
    {"hyperGraphInfo", "hyperGraphInfo", nullptr},
    {"defaultColorMgtGlobals", "colorManagementGlobals", nullptr},
    {"persp", "transform", nullptr},
    {"perspShape", "camera", "persp"},
    {"top", "transform", nullptr},
    {"topShape", "camera", "top"},
    {"front", "transform", nullptr},
    {"frontShape", "camera", "front"},
    {"side", "transform", nullptr},
    {"sideShape", "camera", "side"},
};

}  // namespace

// Meant for a scene that has no nodes yet: createNode does not look for an existing node of the
// same name, so a second call would add the whole set again.
void Scene::addDefaultNodes() {
    for (const DefaultNode& entry : kDefaultNodes) {
        // Finds only nodes created so far: "perspShape" gets its parent because "persp" stands
        // above it. A parent placed below its child would give kNoNode, and the child would have
        // no parent, without an error.
        const std::size_t parent = entry.parent ? findNode(entry.parent) : kNoNode;
        node(createNode(entry.name, entry.typeName)).parent = parent;
    }
}

}  // namespace host
