#include "Survey.h"

#include <maya/MDGContext.h>
#include <maya/MFileIO.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

namespace telvorin {
namespace {

const TypeCodeRule* ruleFor(MObject::TypeCode code) {
    for (const TypeCodeRule& rule : typeCodeRules()) {
        if (rule.code == code) return &rule;
    }
    return nullptr;
}

void tallyNode(SceneRecord& record, const MObject& node, Tally tally) {
    switch (tally) {
        case Tally::Meshes:
            if (!MFnMesh(node).isIntermediateObject()) ++record.meshCount;
            break;
        case Tally::Surfaces:
            if (!MFnNurbsSurface(node).isIntermediateObject()) ++record.surfaceCount;
            break;
        case Tally::Lights:
            ++record.lightCount;
            break;
        case Tally::Materials:
            ++record.materialCount;
            break;
        case Tally::Textures: {
            MFnDependencyNode texture(node);
            MString fileName;
            texture.findPlug("ftn").getValue(fileName, MDGContext::fsNormal);
            record.insertTexture(texture.name().asChar(), fileName.asChar());
            break;
        }
    }
}

}  // namespace

SceneRecord surveyScene(const std::string& scenePath) {
    SceneRecord record;
    record.scenePath = scenePath;
    MStringArray references;
    MFileIO::getReferences(references);
    for (unsigned i = 0; i < references.length(); ++i) record.insertReference(references[i].asChar());

    for (MItDependencyNodes it(0); !it.isDone(); it.next()) {
        collectNodeNotes(record, it.item());
        if (const TypeCodeRule* rule = ruleFor(it.item().apiType())) tallyNode(record, it.item(), rule->tally);
    }
    return record;
}

}  // namespace telvorin
