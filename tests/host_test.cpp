// The stand-in host: its scene model and type table, the SDK surface reading a scene,
// the reader registry and plug-in loading.

#include "HostPlugins.h"
#include "NodePaths.h"
#include "ReaderRegistry.h"
#include "TestSupport.h"

#include <maya/MFileIO.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MPlug.h>
#include <maya/MStringArray.h>

namespace {

using namespace testing_support;

// The codes are written as plain numbers, so a change in the host's table shows up here. Other
// type names must get codes outside this set, or their nodes would be taken for one of the listed
// types.
TEST(TypeTable, CodesTheSurveyComparesAgainst) {
    const std::vector<std::pair<std::string, int>> codes{
        {"nurbsSurface", 288}, {"mesh", 290}, {"ambientLight", 296}, {"directionalLight", 297},
        {"pointLight", 299}, {"spotLight", 302}, {"areaLight", 303}, {"volumeLight", 304},
        {"lambert", 357}, {"blinn", 359}, {"phong", 360}, {"phongE", 361}, {"file", 483}};
    std::set<int> listed;
    for (const auto& [typeName, code] : codes) {
        EXPECT_EQ(code, host::typeCodeOf(typeName)) << typeName;
        listed.insert(code);
    }
    // "Mesh" shows that the lookup minds case: it must not give 290. The empty name gets a code
    // like any unlisted one.
    for (const char* other : {"transform", "surfaceShader", "anisotropic", "Mesh", "", "aiSkyDomeLight"}) {
        EXPECT_EQ(0u, listed.count(host::typeCodeOf(other))) << other;
        // Zero is the iterator's filter for all nodes, so a type with that code could not be asked
        // for by itself.
        EXPECT_NE(0, host::typeCodeOf(other)) << other;
    }
}

// The rule is for names that readers take from files. createNode doesn't apply it: SmallScene
// makes a node named "a/b".
TEST(NodeNames, OneRuleForReaders) {
    for (const char* good : {"pCube1", "hero:body", ":persp", "_a", "A9"}) EXPECT_TRUE(host::isValidNodeName(good)) << good;
    // Among the refused characters, '|' separates nodes in a DAG path and '.' separates a node
    // from its attribute, so a name holding either would be ambiguous. The byte \xe9 stands for
    // names outside ASCII.
    for (const char* bad : {"", "a b", "../x", "a/b", "a\\b", "a|b", "a.b", "caf\xe9", "a\nb"}) {
        EXPECT_FALSE(host::isValidNodeName(bad)) << bad;
    }
}

class CurrentScene : public ::testing::Test {
protected:
    // The current scene is shared by the whole process; googletest runs this even after a failed
    // ASSERT, so no scene reaches the next test.
    void TearDown() override { host::setCurrentScene(nullptr); }
};

// One scene for the reading tests below: two meshes (the second intermediate), a file
// texture, a transform with a notes value cut by a NUL, a node of an unlisted code, and two
// references.
class SmallScene : public CurrentScene {
protected:
    void SetUp() override {
        auto scene = std::make_shared<host::Scene>();
        scene->createNode("shape", "mesh");
        const std::size_t orig = scene->createNode("shapeOrig", "mesh");
        // createNode already gave the mesh its "io" attribute, so the lookup is used without a
        // null check.
        scene->node(orig).findAttribute("io")->flag = true;
        scene->createNode("tex", "file");
        const std::size_t documented = scene->createNode("a/b", "transform");
        host::Attribute& notes = scene->node(documented).addAttribute("notes", "nts", host::AttributeKind::String);
        // The length is given because a plain C string would end at the NUL: three bytes, the NUL
        // and five more make 9.
        notes.text = std::string("two\0parts", 9);
        // The third argument sets the code directly; 298 lies between the codes of
        // directionalLight and pointLight but belongs to no type listed in TypeTable.
        scene->createNode("odd", "thing", 298);
        scene->addReference("b.ma");
        scene->addReference("a.ma");
        host::setCurrentScene(scene);
    }
};

TEST_F(SmallScene, NodesAreVisitedOnceInCreationOrder) {
    std::vector<std::string> visited;
    // A filter of 0 lets nodes of any code through, "odd" with its 298 included.
    for (MItDependencyNodes it(0); !it.isDone(); it.next()) {
        MFnDependencyNode node(it.item());
        visited.push_back(std::string(node.name().asChar()) + ":" + node.typeName().asChar() + ":" +
                          std::to_string(it.item().apiType()));
    }
    EXPECT_EQ((std::vector<std::string>{"shape:mesh:290", "shapeOrig:mesh:290", "tex:file:483",
                                        "a/b:transform:1", "odd:thing:298"}),
              visited);
}

TEST_F(SmallScene, TypeFilterVisitsOnlyNodesOfThatCode) {
    std::vector<bool> intermediate;
    // Of the five nodes only the two with code 290 come up, and the flag set on shapeOrig tells
    // them apart.
    for (MItDependencyNodes it(290); !it.isDone(); it.next()) intermediate.push_back(MFnMesh(it.item()).isIntermediateObject());
    EXPECT_EQ((std::vector<bool>{false, true}), intermediate);
    // A surface function set put on the transform "a/b" must answer false rather than fail.
    EXPECT_FALSE(MFnNurbsSurface(MItDependencyNodes(1).item()).isIntermediateObject());
}

TEST_F(SmallScene, PlugsAreFoundByEitherNameAndOnlyWhereTheNodeHasThem) {
    MItDependencyNodes it(483);
    MStatus status;
    // Starts with a text of its own, so that reading an empty attribute is seen to overwrite it,
    // not merely to leave it empty.
    MString fileName("unchanged");
    MPlug ftn = MFnDependencyNode(it.item()).findPlug("fileTextureName", &status);
    EXPECT_TRUE(status);
    EXPECT_TRUE(ftn.getValue(fileName));
    EXPECT_STREQ("", fileName.asChar());
    // Only "a/b" has notes in this scene, so asking the file texture must turn the status to
    // failure.
    MFnDependencyNode(it.item()).findPlug("notes", &status);
    EXPECT_FALSE(status);
    EXPECT_TRUE(MFnDependencyNode(it.item()).findPlug("ftn").getValue(fileName));
}

TEST_F(SmallScene, StringValuesEndAtTheirFirstZeroByte) {
    MStatus status;
    MString value;
    // The attribute's full 9 bytes are stored, and the cut to "two" shows when the value is read
    // through the plug, here by short name and with a context.
    MFnDependencyNode(MItDependencyNodes(1).item()).findPlug("nts", &status).getValue(value, MDGContext::fsNormal);
    EXPECT_TRUE(status);
    EXPECT_STREQ("two", value.asChar());
}

// "b.ma" was added before "a.ma", so a host that sorted its references would fail here.
TEST_F(SmallScene, ReferencesInTheOrderTheSceneGotThem) {
    MStringArray references;
    MFileIO::getReferences(references);
    ASSERT_EQ(2u, references.length());
    EXPECT_STREQ("b.ma", references[0].asChar());
    EXPECT_STREQ("a.ma", references[1].asChar());
    // One past the end of the two: this array answers with an empty string.
    EXPECT_STREQ("", references[2].asChar());
}

// A node of many attributes looks them up through an index rather than one by one: either
// name finds the attribute, a name taken is refused, and a removal leaves the rest found.
TEST(Attributes, ANodeOfManyFindsEachByEitherNameThroughAdditionsAndRemovals) {
    host::Node node;
    // Indexes on from the ninth; every third has no short name.
    const auto shortNameOf = [](int i) { return i % 3 == 2 ? std::string() : "s" + std::to_string(i); };
    for (int i = 0; i < 40; ++i) {
        host::Attribute& added = node.addAttribute("long" + std::to_string(i), shortNameOf(i), host::AttributeKind::String);
        added.text = std::to_string(i);
    }
    // Taken names give the attribute that has them, whichever name is taken.
    EXPECT_EQ("7", node.addAttribute("long7", "other", host::AttributeKind::Boolean).text);
    // The long name is new but "s30" is taken, so the existing attribute comes back and "fresh" is
    // not added.
    EXPECT_EQ("30", node.addAttribute("fresh", "s30", host::AttributeKind::Boolean).text);
    // Still 40: neither call with a taken name added an attribute.
    ASSERT_EQ(40u, node.attributes.size());

    // Removes long3 by its short name; long20 has none (20 % 3 is 2), so it goes by its long name.
    ASSERT_TRUE(node.removeAttribute("s3"));
    ASSERT_TRUE(node.removeAttribute("long20"));
    EXPECT_FALSE(node.removeAttribute("long20"));
    // Checks the attributes after the removed ones too, whose places in the list may have moved:
    // an index left stale would return another attribute's text.
    for (int i = 0; i < 40; ++i) {
        const host::Attribute* byLong = node.findAttribute("long" + std::to_string(i));
        const std::string shortName = shortNameOf(i);
        if (i == 3 || i == 20) {
            EXPECT_EQ(nullptr, byLong) << i;
            continue;
        }
        ASSERT_NE(nullptr, byLong) << i;
        EXPECT_EQ(std::to_string(i), byLong->text);
        if (!shortName.empty()) {
            // Both names must lead to the very same attribute, so the pointers are compared, not
            // the texts.
            EXPECT_EQ(byLong, node.findAttribute(shortName)) << i;
        }
    }
    // Attributes without a short name must not answer to the empty name.
    EXPECT_EQ(nullptr, node.findAttribute(""));
    EXPECT_EQ(nullptr, node.findAttribute("s2"));
    // A removed attribute's names are free again.
    node.addAttribute("long41", "s3", host::AttributeKind::String);
    // "s3" must now lead to the new attribute and not to the removed long3.
    EXPECT_EQ("long41", node.findAttribute("s3")->longName);
}

// A scene of same-named nodes: |chars|hero|geo, |props|cart|geo, a root geo, b|x under two
// parents named a, and a lone transform; a file texture and a plug-in type without parent
// stand outside the hierarchy, one with a parent inside it.
TEST(DagPaths, PartialPathsNameOneNodeEach) {
    host::Scene scene;
    // The parent is an argument, so in nested calls the outermost ancestor is created first:
    // chars, then hero, then geo. The returned index is what the next call takes as parent.
    const auto add = [&](const std::string& name, const std::string& type, std::size_t parent = host::kNoNode) {
        const std::size_t node = scene.createNode(name, type);
        scene.node(node).parent = parent;
        return node;
    };
    const std::size_t heroGeo = add("geo", "mesh", add("hero", "transform", add("chars", "transform")));
    const std::size_t cartGeo = add("geo", "mesh", add("cart", "transform", add("props", "transform")));
    const std::size_t rootGeo = add("geo", "transform");
    // This x and the next have identical full paths, so no partial path can tell them apart; both
    // are expected to give the whole path with its leading bar.
    const std::size_t firstX = add("x", "transform", add("b", "transform", add("a", "transform")));
    const std::size_t secondX = add("x", "transform", add("b", "transform", add("a", "transform")));
    const std::size_t lone = add("lone", "joint");
    const std::size_t texture = add("geo", "file");
    const std::size_t pluginRoot = add("geo", "bifrostGraphShape");
    const std::size_t pluginChild = add("loneShape", "bifrostGraphShape", lone);
    // A path grows upwards only until it is unique: "geo" is shared, so heroGeo takes one parent
    // and becomes "hero|geo". The root geo has no parent to add and gets a leading bar, while
    // "lone" is unique as it stands.
    const std::vector<std::pair<std::size_t, std::string>> expected{
        {heroGeo, "hero|geo"}, {cartGeo, "cart|geo"}, {rootGeo, "|geo"},   {firstX, "|a|b|x"},
        {secondX, "|a|b|x"},   {lone, "lone"},        {pluginChild, "loneShape"}};
    for (const auto& [node, path] : expected) {
        EXPECT_TRUE(scene.isDagNode(node)) << path;
        EXPECT_EQ(path, host::partialPathName(scene, node));
    }
    EXPECT_FALSE(scene.isDagNode(texture));
    // A plug-in type is judged by its parent: without one it is outside the hierarchy, while
    // pluginChild, of the same type, is inside.
    EXPECT_FALSE(scene.isDagNode(pluginRoot));
    // Outside the hierarchy there is no path to build, so the bare name is given even though other
    // nodes share it.
    EXPECT_EQ("geo", host::partialPathName(scene, texture));
}

TEST_F(CurrentScene, DagFunctionSetKnowsTheHierarchy) {
    auto scene = std::make_shared<host::Scene>();
    // In C++17 the right side of an assignment is evaluated first, so hero is created before geo.
    // The expected list below depends on that order.
    scene->node(scene->createNode("geo", "mesh")).parent = scene->createNode("hero", "transform");
    scene->createNode("geo", "transform");
    scene->createNode("lambert2", "lambert");
    host::setCurrentScene(scene);
    std::vector<std::string> paths;
    for (MItDependencyNodes it; !it.isDone(); it.next()) {
        MStatus status;
        // The lambert has no place in the hierarchy: the constructor reports failure through the
        // status, and the function set then gives an empty path.
        MFnDagNode node(it.item(), &status);
        paths.push_back((status ? "dag " : "not ") + std::string(node.partialPathName().asChar()));
    }
    EXPECT_EQ((std::vector<std::string>{"dag hero", "dag hero|geo", "dag |geo", "not "}), paths);
}

// Partial paths of a hundred thousand nodes of one name, each under its own parent: worked
// out once for all of them, not by a scan per node.
TEST(DagPaths, ManyNodesOfOneName) {
    host::Scene scene;
    std::vector<std::size_t> geos;
    for (int i = 0; i < 100000; ++i) {
        // Each parent has a unique name, so one step up is enough to tell its geo from the others.
        const std::size_t parent = scene.createNode("p" + std::to_string(i), "transform");
        geos.push_back(scene.createNode("geo", "mesh"));
        scene.node(geos.back()).parent = parent;
    }
    // Samples 11 nodes, from 0 to 99990; node 9999 of the list gives "p9999|geo".
    for (int i = 0; i < 100000; i += 9999) EXPECT_EQ("p" + std::to_string(i) + "|geo", host::partialPathName(scene, geos[i]));
}

TEST_F(CurrentScene, NodeHandlesOutliveTheSceneBeingReplaced) {
    auto scene = std::make_shared<host::Scene>();
    scene->createNode("kept", "mesh");
    host::setCurrentScene(scene);
    // Drops the test's own share, so that from here only the host, and then the node handle, can
    // keep the scene alive.
    scene.reset();
    MObject node = MItDependencyNodes().item();
    // The host lets go as well; without a share held by `node`, the name read next would come from
    // freed memory.
    host::setCurrentScene(nullptr);
    EXPECT_STREQ("kept", MFnDependencyNode(node).name().asChar());
    // With no current scene an iterator is done from the start.
    EXPECT_TRUE(MItDependencyNodes().isDone());
}

// Many names, some shared, across every growth of the name index: each name's nodes are
// found first to last and last to first, and a type name with two codes keeps both.
TEST_F(CurrentScene, NameIndexKeepsEveryNameThroughGrowth) {
    host::Scene scene;
    constexpr std::size_t kNames = 5000;
    for (std::size_t round = 0; round < 3; ++round) {
        // Nodes are numbered in creation order, so name i of a round has index round * 5000 + i.
        // The middle round is made of meshes, so one name is shared by nodes of two types.
        for (std::size_t i = 0; i < kNames; ++i) scene.createNode("n" + std::to_string(i), round == 1 ? "mesh" : "transform");
    }
    // The explicit 77 applies to this node alone; the other transforms must keep the code from the
    // table.
    scene.createNode("coded", "transform", 77);
    for (std::size_t i = 0; i < kNames; i += 97) {
        const std::string name = "n" + std::to_string(i);
        // For i = 97 these are 97, 5097 and 10097.
        const std::vector<std::size_t> expected{i, kNames + i, 2 * kNames + i};
        EXPECT_EQ(expected, scene.nodesNamed(name));
        EXPECT_EQ(i, scene.findNode(name));
        std::vector<std::size_t> backwards;
        // lastNamed and previousNamed form a chain from newest to oldest that ends at kNoNode.
        for (std::size_t at = scene.lastNamed(name); at != host::kNoNode; at = scene.previousNamed(at)) backwards.push_back(at);
        EXPECT_EQ((std::vector<std::size_t>{2 * kNames + i, kNames + i, i}), backwards);
        EXPECT_EQ("mesh", scene.typeName(kNames + i));
        // The mesh's own attributes must have come with its type, also for nodes made while the
        // index was growing.
        EXPECT_TRUE(scene.node(kNames + i).findAttribute("io"));
    }
    // A node that is the only one of its name has nothing before it in the chain.
    EXPECT_EQ(host::kNoNode, scene.previousNamed(scene.findNode("coded")));
    EXPECT_EQ(77, scene.node(scene.findNode("coded")).typeCode);
    EXPECT_EQ(host::typeCodeOf("transform"), scene.node(0).typeCode);
    // One past the last name used, so it must be missing.
    EXPECT_EQ(host::kNoNode, scene.findNode("n" + std::to_string(kNames)));
}

TEST_F(CurrentScene, SameNamesAndDefaultNodes) {
    host::Scene scene;
    scene.createNode("box", "transform");
    scene.createNode("other", "transform");
    scene.createNode("box", "transform");
    // The node in between has another name and must not show up among the boxes.
    EXPECT_EQ((std::vector<std::size_t>{0, 2}), scene.nodesNamed("box"));
    EXPECT_EQ(host::kNoNode, scene.findNode("none"));

    host::Scene defaults;
    defaults.addDefaultNodes();
    for (const char* name : {"time1", "lambert1", "particleCloud1", "initialShadingGroup", "initialParticleSE",
                             "defaultLightSet", "defaultObjectSet", "lightLinker1", "defaultRenderGlobals",
                             "persp", "perspShape", "top", "topShape", "front", "frontShape", "side", "sideShape"}) {
        EXPECT_NE(host::kNoNode, defaults.findNode(name)) << name;
    }
    // The default shader must carry the same code that TypeTable lists for lambert.
    EXPECT_EQ(357, defaults.node(defaults.findNode("lambert1")).typeCode);
    // A default camera is a pair, with the shape placed under its transform.
    EXPECT_EQ(defaults.findNode("persp"), defaults.node(defaults.findNode("perspShape")).parent);
}

class Readers : public CurrentScene {
protected:
    CapturedMessages messages;
    // The reader registry outlives a test: if ".test" stayed registered, the next test's
    // registration would be refused. The base class still has to drop the scene.
    void TearDown() override {
        host::unregisterReader(".test");
        CurrentScene::TearDown();
    }
};

TEST_F(Readers, RegistryFindsTheLowerCasedExtensionAndRefusesASecondReader) {
    // Names its node after the last part of the path, so the test can see which path reached it.
    // It opens nothing, so no such file has to exist.
    auto reader = [](const host::SceneSource& source, host::Scene& scene, host::Diagnostics& out) {
        const std::string& path = source.path;
        scene.createNode(path.substr(path.find_last_of('/') + 1), "transform");
        out.push_back({host::Severity::Warning, host::ReadProblem::Other, host::Place::line(path, 3), {"a warning"}, {}});
        return true;
    };
    // Registered in upper case, refused a second time in lower case and found below as ".Test":
    // the extension is compared without regard to case.
    ASSERT_TRUE(host::registerReader(".TEST", reader));
    const MStatus twice = host::registerReader(".test", reader);
    EXPECT_FALSE(twice);
    EXPECT_EQ("a reader for \".test\" files is already registered", host::describe(twice));

    // The dot in "dir.v2" must not be taken for the extension. The reader gets the path with its
    // case kept, hence the node "Shot.Test". A warning alone doesn't fail the open.
    EXPECT_TRUE(MFileIO::open("dir.v2/Shot.Test"));
    EXPECT_STREQ("Shot.Test", MFnDependencyNode(MItDependencyNodes().item()).name().asChar());
    EXPECT_EQ("dir.v2/Shot.Test:3: warning: a warning\n", messages.joined());
}

TEST_F(Readers, FailedOpenReportsAndKeepsTheCurrentScene) {
    auto scene = std::make_shared<host::Scene>();
    scene->createNode("before", "transform");
    host::setCurrentScene(scene);
    // Adds a node before it fails, so the test can tell whether a half-read scene replaces the
    // current one.
    ASSERT_TRUE(host::registerReader(".test", [](const host::SceneSource& source, host::Scene& partial, host::Diagnostics& out) {
        partial.createNode("partial", "transform");
        out.push_back({host::Severity::Error, host::ReadProblem::Other, host::Place::line(source.path, 7), {"unterminated string"}, {}});
        return false;
    }));

    struct Case {
        const char* path;
        const char* place;
        const char* message;
    };
    // Only the first path reaches the reader, which supplies the line number 7; the other two fail
    // before any reading and name just the path. In "dir.ma/shot" the dot belongs to the folder,
    // so the file counts as having no extension.
    for (const Case& row : {Case{"bad.test", "bad.test:7", "unterminated string"},
                            Case{"shot.abc", "shot.abc", "no reader for \".abc\" files"},
                            Case{"dir.ma/shot", "dir.ma/shot", "no reader for files without an extension"}}) {
        // Messages pile up over the loop, and each row compares the whole captured text.
        messages.clear();
        const MStatus status = MFileIO::open(row.path);
        EXPECT_FALSE(status);
        // The status carries place and message only; the severity word and the line end appear
        // just in the message shown to the user.
        EXPECT_EQ(std::string(row.place) + ": " + row.message, host::describe(status));
        EXPECT_EQ(std::string(row.place) + ": error: " + row.message + "\n", messages.joined());
        // The first node is still "before", not "partial".
        EXPECT_STREQ("before", MFnDependencyNode(MItDependencyNodes().item()).name().asChar());
    }
}

TEST(PluginLoading, ModulesWithoutEntryPointsAreRefused) {
    const MStatus status = host::loadPlugin(NOT_A_PLUGIN_PATH);
    EXPECT_FALSE(status);
    EXPECT_EQ(std::string(NOT_A_PLUGIN_PATH) + ": not a plug-in: it lacks initializePlugin, uninitializePlugin or MApiVersion",
              host::describe(status));
    // A refused module must not stay listed as loaded under its name.
    EXPECT_FALSE(host::unloadPlugin("not_a_plugin"));
}

TEST(PluginLoading, LoadRegistersAndUnloadRemovesTheCommand) {
    // An ASSERT, because nothing below makes sense unless the plug-in is loaded.
    ASSERT_TRUE(host::loadPlugin(TELVORIN_PLUGIN_PATH));
    EXPECT_TRUE(host::isCommand("telvorin"));
    // The refusal goes by the plug-in's name, and the first load stays in place: the unload below
    // must still succeed.
    const MStatus again = host::loadPlugin(TELVORIN_PLUGIN_PATH);
    EXPECT_EQ(std::string(TELVORIN_PLUGIN_PATH) + ": a plug-in named \"telvorin\" is already loaded", host::describe(again));
    EXPECT_TRUE(host::unloadPlugin("telvorin"));
    EXPECT_FALSE(host::isCommand("telvorin"));
    // A removed command must fail as unknown, not call into a module that has been unloaded.
    EXPECT_FALSE(host::runCommand("telvorin", {}));
}

TEST(Status, PerrorReportsPrefixAndDescription) {
    CapturedMessages messages;
    // The prefix and the description are joined by a colon, and the text goes out through the same
    // messages that CapturedMessages collects.
    MStatus(MStatus::kFailure).perror("registerCommand");
    EXPECT_EQ("registerCommand: failure\n", messages.joined());
}

}  // namespace
