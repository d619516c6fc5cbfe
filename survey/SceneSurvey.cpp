/*
 * Reads the host's open scene into one SceneRecord. surveyScene first takes the references, their
 * edits and tree and the files the host looked at, then passes over the dependency nodes once.
 * Each node goes to collectNodeNotes, then to collectDependency and, if ruleFor knows its type
 * code, to tallyNode. The helpers share nothing but the record they fill.
 */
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

#include <cstring>

namespace telvorin {
namespace {

// Matches the code exactly; nullptr means the type is not counted. The pointer leads into the
// static table, so it stays good after the return.
const TypeCodeRule* ruleFor(MObject::TypeCode code) {
    for (const TypeCodeRule& rule : typeCodeRules()) {
        if (rule.code == code) return &rule;
    }
    return nullptr;
}

void tallyNode(SceneRecord& record, const MObject& node, Tally tally) {
    switch (tally) {
        case Tally::Meshes:
            // An intermediate object is a shape kept as input to history, not drawn: a deformed
            // mesh and its undeformed input count as 1, not 2.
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

// Files the node's file in record.files when its type loads one.
void collectDependency(SceneRecord& record, const MObject& node) {
    MFnDependencyNode dependent(node);
    const MString typeName = dependent.typeName();
    for (const DependencyRule& rule : dependencyRules()) {
        if (std::strcmp(typeName.asChar(), rule.typeName) != 0) continue;
        MStatus found;
        const MPlug plug = dependent.findPlug(rule.attribute, &found);
        MString fileName;
        // An attribute that is absent or cannot be read leaves no entry, and the search ends here:
        // only the first row for a type is used.
        if (!found || !plug.getValue(fileName, MDGContext::fsNormal)) return;
        record.files.push_back({dependent.name().asChar(), rule.typeName, rule.attribute, rule.kind, fileName.asChar(), plug.sourceOffset()});
        return;
    }
}

}  // namespace

SceneRecord surveyScene(const std::string& scenePath) {
    SceneRecord record;
    record.scenePath = scenePath;
    MStringArray references;
    MFileIO::getReferences(references);
    for (unsigned i = 0; i < references.length(); ++i) {
        record.insertReference(references[i].asChar());
        unsigned applied = 0;
        unsigned failed = 0;
        unsigned unloaded = 0;
        // Without edit counts the reference stays in record.references but gets no entry in
        // referenceEdits.
        if (!MFileIO::getReferenceEdits(i, applied, failed, unloaded)) continue;
        ReferenceEdits& edits = record.referenceEdits[references[i].asChar()];
        // Added up, not assigned, because a path listed twice shares one entry: 3 and 2 applied
        // edits give 5.
        edits.applied += applied;
        edits.failed += failed;
        edits.unloaded += unloaded;
    }
    MStringArray paths;
    MStringArray found;
    MStringArray namespaces;
    std::vector<int> parents;
    std::vector<bool> unloaded;
    if (MFileIO::getReferenceTree(paths, found, namespaces, parents, unloaded)) {
        for (unsigned i = 0; i < paths.length(); ++i) {
            // The five arrays run in parallel, so one index reads a whole reference.
            record.referenceTree.push_back({paths[i].asChar(), found[i].asChar(), namespaces[i].asChar(), parents[i], unloaded[i]});
        }
    }
    MStringArray filesLookedAt;
    MFileIO::getFilesLookedAt(filesLookedAt);
    for (unsigned i = 0; i < filesLookedAt.length(); ++i) record.filesLookedAt.push_back(filesLookedAt[i].asChar());

    for (MItDependencyNodes it(0); !it.isDone(); it.next()) {
        collectNodeNotes(record, it.item());
        collectDependency(record, it.item());
        if (const TypeCodeRule* rule = ruleFor(it.item().apiType())) tallyNode(record, it.item(), rule->tally);
    }
    return record;
}

}  // namespace telvorin
