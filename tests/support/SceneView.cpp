/*
 * Takes a snapshot of the scene the host has open and gives reader tests a fixture to open files
 * with. SceneView::current walks the dependency nodes once and copies names, type counts, notes
 * and texture paths into plain containers, so checks on the snapshot need no further SDK calls;
 * stringValue instead searches the live scene. ReaderTest registers the built-in readers, and its
 * open loads a file through MFileIO. Readers and current scene belong to the host, not the
 * fixture, so the destructor resets them for the next test.
 */
#include "SceneView.h"

#include "MayaFiles.h"
#include "ReaderRegistry.h"

#include <maya/MFileIO.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MPlug.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cstdlib>

namespace testing_support {

const fs::path kSampleScenes = fs::path(TELVORIN_SHARED_DIR) / "scenes";

SceneView SceneView::current() {
    SceneView view;
    for (MItDependencyNodes it(0); !it.isDone(); it.next()) {
        MFnDependencyNode node(it.item());
        const std::string name = node.name().asChar();
        view.names.push_back(name);
        ++view.typeCounts[node.typeName().asChar()];
        const int code = it.item().apiType();
        if ((code == host::typeCodeOf("mesh") || code == host::typeCodeOf("nurbsSurface")) && MFnMesh(it.item()).isIntermediateObject()) ++view.intermediateShapes;
        MStatus status;
        MPlug notes = node.findPlug("notes", &status);
        MString value;
        // Nodes without a readable notes attribute get no entry, so a missing key differs from an
        // empty note.
        if (status && notes.getValue(value)) view.notes[name] = value.asChar();
        if (code == host::typeCodeOf("file") && node.findPlug("ftn").getValue(value)) view.textures[name] = value.asChar();
    }
    MStringArray references;
    MFileIO::getReferences(references);
    for (unsigned i = 0; i < references.length(); ++i) view.references.push_back(references[i].asChar());
    return view;
}

int SceneView::count(const std::string& typeName) const {
    auto found = typeCounts.find(typeName);
    return found == typeCounts.end() ? 0 : found->second;
}

int SceneView::named(const std::string& name) const {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

bool SceneView::stringValue(const std::string& nodeName, const std::string& attribute, std::string& value) {
    for (MItDependencyNodes it(0); !it.isDone(); it.next()) {
        MFnDependencyNode node(it.item());
        if (nodeName != node.name().asChar()) continue;
        MStatus status;
        MPlug plug = node.findPlug(attribute.c_str(), &status);
        MString text;
        // The first node of that name decides; later ones with the same name are not tried.
        if (!status || !plug.getValue(text)) return false;
        value = text.asChar();
        return true;
    }
    return false;
}

ReaderTest::ReaderTest() { host::registerBuiltinReaders(); }

ReaderTest::~ReaderTest() {
    host::unregisterReader(".ma");
    host::unregisterReader(".mb");
    host::setCurrentScene(nullptr);
    // The environment outlives the test, so a value set during one would still be there in the
    // next.
    unsetenv("MAYAFILEBASE");
}

void ReaderTest::SetUp() {
    // Asked here and not in the constructor, where the virtual call would not reach the derived
    // class. Skipping in SetUp also keeps the test body from running.
    if (usesSampleScenes() && !fs::is_directory(kSampleScenes)) GTEST_SKIP() << "sample scenes not found in " << kSampleScenes;
}

bool ReaderTest::open(const fs::path& path) {
    // After a second open, messages holds nothing from the first.
    messages.clear();
    return static_cast<bool>(MFileIO::open(path.string().c_str()));
}

}  // namespace testing_support
