// Reference edits, in both formats: a scene pair written for each case (a referenced rig and
// a scene that edits it), opened as the plug-in opens it, and the scene the artist would see.

#include "HostScene.h"
#include "MayaAsciiWriter.h"
#include "MayaBinaryWriter.h"
#include "SceneView.h"

#include <maya/MFileIO.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <type_traits>

namespace {

using namespace testing_support;
using scenewriter::MayaAsciiWriter;
using scenewriter::MayaBinaryWriter;
using scenewriter::ReferenceEditGroup;

// The rig every case references: two visible shapes and a hidden one, a texture, a control
// with notes and one without, and two shapes of one name under two groups.
void writeRig() {
    MayaAsciiWriter rig;
    rig.node("transform", "grp").node("mesh", "bodyShape", "grp").node("mesh", "propShape", "grp");
    rig.node("mesh", "hiddenShape", "grp").setBoolean("io", true);
    rig.node("file", "tex").setString("ftn", "old.png");
    rig.node("transform", "ctrl").node("transform", "noted").notes("\\brief kept");
    rig.node("transform", "a").node("mesh", "stone", "a").node("transform", "b").node("mesh", "stone", "b");
    writeFile("rig.ma", rig.text());
}

// A file referencing the rig as "rig", whose reference node "rigRN" holds the edits; more
// lines (nodes of its own) as extra writes them.
template <typename Writer>
std::string editingScene(const std::vector<ReferenceEditGroup>& unapplied, const std::vector<ReferenceEditGroup>& applied,
                         const std::function<void(Writer&)>& extra) {
    Writer scene = [] {
        if constexpr (std::is_same_v<Writer, MayaAsciiWriter>) {
            return MayaAsciiWriter();
        } else {
            return MayaBinaryWriter(MayaBinaryWriter::Variant::Iff64);
        }
    }();
    scene.reference("rig.ma", "rig", "rigRN");
    if (extra) extra(scene);
    scene.referenceEdits("rigRN", unapplied, applied);
    if constexpr (std::is_same_v<Writer, MayaAsciiWriter>) {
        return scene.text();
    } else {
        return scene.bytes();
    }
}

const std::string kStringNotes = " -ci 1 -dt \"string\"";
std::string stringValue(const std::string& text) { return " -type \"string\" " + scenewriter::quotedString(text); }

struct EditCase {
    const char* label;
    std::vector<ReferenceEditGroup> unapplied;
    std::vector<ReferenceEditGroup> applied;
    int visibleMeshes;  // of the rig's 5 meshes, 4 visible as written
    std::map<std::string, std::string> notes;
    std::map<std::string, std::string> textures;
    std::string messages;  // FILE for the scene's file name
    // Where named nodes end up: node to its parent's name.
    std::map<std::string, std::string> parents = {};
    bool transformsOfItsOwn = false;  // "place1" and "place2", in the editing scene
};

void PrintTo(const EditCase& row, std::ostream* out) { *out << row.label; }

const std::map<std::string, std::string> kRigNotes{{"rig:noted", "\\brief kept"}};
const std::map<std::string, std::string> kRigTextures{{"rig:tex", "old.png"}};

const std::vector<EditCase>& editCases() {
    static const std::vector<EditCase> cases{
        {"HidesAndShowsShapes", {}, {{"rigRN", {{"2", "|rig:grp|rig:bodyShape", "intermediateObject", " 1"},
                                                {"2", "|rig:grp|rig:propShape", "io", " -k 0 1"},
                                                {"2", "|rig:grp|rig:hiddenShape", "io", " 0"}}}},
         3, kRigNotes, kRigTextures, ""},
        {"PointsATextureElsewhere", {}, {{"rigRN", {{"2", "rig:tex", "fileTextureName", stringValue("new.png")}}}}, 4, kRigNotes,
         {{"rig:tex", "new.png"}}, ""},
        {"AddsNotesToAControl", {}, {{"rigRN", {{"1", "|rig:ctrl", "notes", "nts", kStringNotes},
                                                 {"2", "|rig:ctrl", "notes", stringValue("\\brief added \"here\"")}}}},
         4, {{"rig:ctrl", "\\brief added \"here\""}, {"rig:noted", "\\brief kept"}}, kRigTextures, ""},
        {"DeletesNotes", {}, {{"rigRN", {{"4", "|rig:noted", "notes", ""}}}}, 4, {}, kRigTextures, ""},
        {"MovesANodeThenSetsThroughItsNewPath", {}, {{"rigRN", {{"0", "|rig:noted", "|rig:grp", "-s -r "},
                                                                 {"2", "|rig:grp|rig:noted", "notes", stringValue("moved")}}}},
         4, {{"rig:noted", "moved"}}, kRigTextures, "", {{"rig:noted", "rig:grp"}}},
        {"MovesTwoShapesOfOneNameByTwoIdenticalEdits", {}, {{"rigRN", {{"0", "|rig:stone", "|place1", "-s -r "},
                                                                        {"0", "|rig:stone", "|place2", "-s -r "},
                                                                        {"2", "|place2|rig:stone", "io", " 1"}}}},
         3, kRigNotes, kRigTextures, "", {}, true},
        {"AddsAnInstancePathOnly", {}, {{"rigRN", {{"0", "|rig:a|rig:stone", "|rig:grp", "-s -r -add "}}}}, 4, kRigNotes,
         kRigTextures, "", {{"rig:stone", "rig:a"}}},
        {"SkipsEditsOfNodesNotLoaded", {}, {{"rigRN", {{"2", "|rig:nobody", "io", " 1"}, {"2", "rig:gone", "notes", stringValue("x")},
                                                        {"2", "rig:tex", "ftn", stringValue("kept.png")}}}},
         4, kRigNotes, {{"rig:tex", "kept.png"}}, "FILE: warning: 2 reference edits of \"rigRN\" name nodes that are not loaded; skipped\n"},
        {"FirstListOfTwoGroups", {{"rigRN", {{"2", "|rig:grp|rig:bodyShape", "io", " 1"}}}, {"rig:staleRN", {}}},
         {{"rigRN", {{"2", "rig:tex", "ftn", stringValue("first.png")}}}}, 3, kRigNotes, {{"rig:tex", "first.png"}}, ""},
        {"AppliesBothLists", {{"rigRN", {{"2", "|rig:grp|rig:propShape", "intermediateObject", " 1"}}}},
         {{"rigRN", {{"2", "rig:tex", "fileTextureName", stringValue("both.png")}}}}, 3, kRigNotes, {{"rig:tex", "both.png"}}, ""},
        {"IgnoresWhatTheSceneDoesNotKeep", {}, {{"rigRN", {{"2", "|rig:grp", "translate", " -type \"double3\" 0 5 0"},
                                                            {"3", "|rig:grp.message", "rig:tex.message", "-na"},
                                                            {"5", "4", "rigRN", "|rig:grp.visibility", "rigRN.placeHolderList[1]", ""},
                                                            {"7", "fcurve", "rig:grp_translateX", "1", "add 0 1", "0"},
                                                            {"8", "|rig:grp", "translateX"}}}},
         4, kRigNotes, kRigTextures, ""},
    };
    return cases;
}

class ReferenceEdits : public ReaderTest, public ::testing::WithParamInterface<EditCase> {};

// Messages without their line or offset, which differ between the formats.
std::string withoutPlaces(const std::string& text) {
    return std::regex_replace(text, std::regex("(shot\\.m[ab])(:[0-9]+|: offset [0-9]+):"), "$1:");
}

void expectEdited(const EditCase& row, const std::string& scene, const std::string& messages) {
    const SceneView view = SceneView::current();
    EXPECT_EQ(row.visibleMeshes, view.count("mesh") - view.intermediateShapes);
    EXPECT_EQ(row.notes, view.notes);
    EXPECT_EQ(row.textures, view.textures);
    std::string expected = row.messages;
    if (const std::size_t at = expected.find("FILE"); at != std::string::npos) expected.replace(at, 4, scene);
    EXPECT_EQ(expected, messages);
    const auto scenePointer = host::currentScene();
    for (const auto& [node, parent] : row.parents) {
        const std::size_t index = scenePointer->findNode(node);
        ASSERT_NE(host::kNoNode, index) << node;
        const std::size_t above = scenePointer->node(index).parent;
        EXPECT_EQ(parent, above == host::kNoNode ? "" : scenePointer->node(above).name) << node;
    }
    // Every edit of the value is counted: failed when the message says so, else applied.
    std::size_t edits = 0;
    for (const auto* list : {&row.unapplied, &row.applied}) {
        for (const ReferenceEditGroup& group : *list) edits += group.edits.size();
    }
    const unsigned failed = row.messages.empty() ? 0u : static_cast<unsigned>(std::stoul(row.messages.substr(row.messages.find("warning: ") + 9)));
    unsigned applied = 0, failedCounted = 0, unloaded = 0;
    ASSERT_TRUE(MFileIO::getReferenceEdits(0, applied, failedCounted, unloaded));
    EXPECT_EQ(edits - failed, applied);
    EXPECT_EQ(failed, failedCounted);
    EXPECT_EQ(0u, unloaded);
    if (row.transformsOfItsOwn) {
        // Each of the two shapes went to its own place.
        std::set<std::string> places;
        for (const std::size_t stone : scenePointer->nodesNamed("rig:stone")) places.insert(scenePointer->node(scenePointer->node(stone).parent).name);
        EXPECT_EQ((std::set<std::string>{"place1", "place2"}), places);
    }
}

TEST_P(ReferenceEdits, GiveTheSceneTheArtistSees) {
    const EditCase& row = GetParam();
    writeRig();
    const std::function<void(MayaAsciiWriter&)> asciiPlaces = [](MayaAsciiWriter& s) { s.node("transform", "place1").node("transform", "place2"); };
    const std::function<void(MayaBinaryWriter&)> binaryPlaces = [](MayaBinaryWriter& s) {
        s.node("XFRM", "place1").end().node("XFRM", "place2").end();
    };
    writeFile("shot.ma", editingScene<MayaAsciiWriter>(row.unapplied, row.applied, row.transformsOfItsOwn ? asciiPlaces : nullptr));
    writeFile("shot.mb", editingScene<MayaBinaryWriter>(row.unapplied, row.applied, row.transformsOfItsOwn ? binaryPlaces : nullptr));
    for (const char* scene : {"shot.ma", "shot.mb"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(open(scene)) << messages.joined();
        expectEdited(row, scene, withoutPlaces(messages.joined()));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReferenceEdits, ::testing::ValuesIn(editCases()),
                         [](const ::testing::TestParamInfo<EditCase>& row) { return std::string(row.param.label); });

}  // namespace

namespace {

// A rig referenced by a middle file, which hides a shape of it; the opened scene references
// the middle file and points the rig's texture elsewhere by the full path of its names.
TEST_F(ReaderTest, NestedEditsApplyTheDeepestFirst) {
    writeRig();
    for (const char* middleName : {"middle.ma", "middle.mb"}) {
        SCOPED_TRACE(middleName);
        const std::vector<ReferenceEditGroup> hide{{"rigRN", {{"2", "|rig:grp|rig:bodyShape", "io", " 1"},
                                                             {"2", "rig:tex", "ftn", stringValue("middle.png")}}}};
        if (std::string(middleName) == "middle.ma") {
            writeFile(middleName, MayaAsciiWriter().reference("rig.ma", "rig", "rigRN").referenceEdits("rigRN", {}, hide).text());
        } else {
            writeFile(middleName,
                      MayaBinaryWriter(MayaBinaryWriter::Variant::Iff64).reference("rig.ma", "rig", "rigRN").referenceEdits("rigRN", {}, hide).bytes());
        }
        const std::vector<ReferenceEditGroup> top{{"midRN", {}}, {"mid:rigRN", {{"2", "mid:rig:tex", "fileTextureName", stringValue("top.png")}}}};
        writeFile("top.ma", MayaAsciiWriter().reference(middleName, "mid", "midRN").referenceEdits("midRN", {}, top).text());
        ASSERT_TRUE(open("top.ma")) << messages.joined();
        EXPECT_EQ("", messages.joined());
        const SceneView view = SceneView::current();
        EXPECT_EQ(3, view.count("mesh") - view.intermediateShapes);
        EXPECT_EQ((std::map<std::string, std::string>{{"mid:rig:tex", "top.png"}}), view.textures);
    }
}

// A reference saved unloaded keeps its edits unapplied, without a word; the ASCII value may
// join strings with "+" and write a node field as a bare word.
TEST_F(ReaderTest, EditsOfUnloadedReferencesAndTheFormsOfASCIIValues) {
    writeRig();
    writeFile("off.ma", MayaAsciiWriter()
                            .reference("rig.ma", "rig", "rigRN", true)
                            .referenceEdits("rigRN", {{"rigRN", {{"2", "rig:tex", "ftn", stringValue("x.png")}}}}, {})
                            .text());
    ASSERT_TRUE(open("off.ma"));
    EXPECT_EQ("", messages.joined());
    EXPECT_TRUE(SceneView::current().textures.empty());
    unsigned applied = 0, failed = 0, unloaded = 0;
    ASSERT_TRUE(MFileIO::getReferenceEdits(0, applied, failed, unloaded));
    EXPECT_EQ((std::vector<unsigned>{0, 0, 1}), (std::vector<unsigned>{applied, failed, unloaded}));
    // So does one that cannot be found: its file's warning says it all.
    writeFile("gone.ma", MayaAsciiWriter()
                             .reference("nowhere/absent.ma", "rig", "rigRN")
                             .referenceEdits("rigRN", {}, {{"rigRN", {{"2", "rig:tex", "ftn", stringValue("x.png")}}}})
                             .text());
    ASSERT_TRUE(open("gone.ma"));
    EXPECT_EQ("gone.ma:2: warning: cannot find referenced file \"nowhere/absent.ma\"; not loaded\n", messages.joined());

    writeFile("forms.ma", MayaAsciiWriter()
                              .reference("rig.ma", "rig", "rigRN")
                              .raw("createNode reference -n \"rigRN\";\n\tsetAttr \".ed\" -type \"dataReferenceEdits\" \n\t\t\"rigRN\"\n"
                                   "\t\t\"rigRN\" 2\n\t\t1 |rig:ctrl \"notes\" \"nts\" ( \" -ci 1\" + \" -dt \\\"string\\\"\" )\n\n"
                                   "\t\t2 \"|rig:ctrl\" \"notes\" \" -type \\\"string\\\" \\\"joined\\\"\";\n")
                              .text());
    ASSERT_TRUE(open("forms.ma"));
    EXPECT_EQ("", messages.joined());
    EXPECT_EQ("joined", SceneView::current().notes.at("rig:ctrl"));
}

// A value that does not parse applies none of its edits, with one warning naming the
// reference node and the place; the rest of the scene opens.
TEST_F(ReaderTest, MalformedEditValuesAreReportedAndNotApplied) {
    writeRig();
    const std::string head = "createNode reference -n \"rigRN\";\n\tsetAttr \".ed\" -type \"dataReferenceEdits\" \"rigRN\" ";
    const std::vector<std::pair<std::string, std::string>> ascii{
        {"\"rigRN\" 1 6 \"a\" \"b\";", "unknown edit kind 6"},
        {"\"rigRN\" 2 2 \"rig:tex\" \"ftn\" \" -type \\\"string\\\" \\\"x\\\"\";", "group \"rigRN\" ends before its count of edits"},
        {"\"rigRN\" \"stray\";", "group \"rigRN\" has no count of edits"},
    };
    for (const auto& [value, reason] : ascii) {
        SCOPED_TRACE(value);
        writeFile("bad.ma", MayaAsciiWriter().reference("rig.ma", "rig", "rigRN").raw(head + value + "\n").text());
        ASSERT_TRUE(open("bad.ma"));
        EXPECT_EQ("bad.ma:4: warning: reference edits of \"rigRN\" cannot be read: " + reason + "; none of them applied\n", messages.joined());
        EXPECT_EQ(kRigTextures, SceneView::current().textures);
    }
    // Budgets: edits in one value, and bytes in one edit.
    ReferenceEditGroup many{"rigRN", std::vector<std::vector<std::string>>(200001, {"8", "|rig:grp", "tx"})};
    ReferenceEditGroup long_{"rigRN", {{"2", "rig:tex", std::string(9u << 20, 'a'), std::string(9u << 20, 'b')}}};
    for (const auto& [group, message] : std::vector<std::pair<ReferenceEditGroup, std::string>>{
             {many, "reference edits of \"rigRN\" are more than 200000; none of them applied"},
             {long_, "an edit of \"rigRN\" is longer than 16 MiB; none of its reference node's edits applied"}}) {
        writeFile("big.ma", MayaAsciiWriter().reference("rig.ma", "rig", "rigRN").referenceEdits("rigRN", {}, {group}).text());
        ASSERT_TRUE(open("big.ma"));
        EXPECT_EQ("big.ma:4: warning: " + message + "\n", messages.joined());
    }
    // A binary value whose group claims more edits than its chunk holds.
    MayaBinaryWriter binary(MayaBinaryWriter::Variant::Iff64);
    binary.reference("rig.ma", "rig", "rigRN");
    std::string value = std::string("ed\0 rigRN\0", 10) + std::string("\0\0\0\0\0\0\0\1", 8) + std::string("rigRN\0", 6) +
                        std::string("\0\0\0\x09", 4) + std::string("\0\0\0\2", 4) + std::string("rig:tex\0", 8);
    binary.node("REFN", "rigRN").chunk("REFE", value).end();
    writeFile("bad.mb", binary.bytes());
    ASSERT_TRUE(open("bad.mb"));
    EXPECT_EQ(0u, messages.joined().find("bad.mb: offset "));
    EXPECT_NE(std::string::npos, messages.joined().find("warning: reference edits of \"rigRN\" cannot be read: the value ends inside an edit"));
    EXPECT_EQ(kRigTextures, SceneView::current().textures);
}

}  // namespace

namespace {

// The real files of the samples that carry edits: every edit is read and counted, none fails
// where its reference loads, and none changes a counted fact (as reasoned from the files).
TEST_F(SampleReaderTest, RealEditsAreAppliedAndCounted) {
    struct Sample {
        const char* file;
        int meshes;
        std::vector<std::vector<unsigned>> edits;  // per reference: applied, failed, not loaded
    };
    const std::vector<Sample> samples{
        {"mrv/ma/ref2re.ma", 44, {{4, 0, 0}, {22, 0, 0}}},
        {"mrv/ma/refbase.ma", 18, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
        {"Autodesk__maya-usd__anim_001.ma", 0, {{0, 0, 182}}},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file);
        ASSERT_TRUE(open(kSampleScenes / sample.file));
        const SceneView view = SceneView::current();
        EXPECT_EQ(sample.meshes, view.count("mesh") - view.intermediateShapes);
        std::vector<std::vector<unsigned>> edits;
        unsigned applied = 0, failed = 0, unloaded = 0;
        for (unsigned i = 0; MFileIO::getReferenceEdits(i, applied, failed, unloaded); ++i) edits.push_back({applied, failed, unloaded});
        EXPECT_EQ(sample.edits, edits);
    }
}

}  // namespace
