// The Maya binary reader: real sample scenes, synthetic files in both container variants,
// references, bad files and budgets. Scenes are read back through the SDK surface.

#include "MayaAsciiWriter.h"
#include "MayaBinaryWriter.h"
#include "MayaFiles.h"
#include "SceneView.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MItDependencyNodes.h>

#include <cstring>
#include <map>

namespace {

using namespace testing_support;
using namespace scenewriter;
using Variant = MayaBinaryWriter::Variant;

// Nearly every test here builds the bytes of a scene with MayaBinaryWriter or by hand, writes them
// to a file, opens it, then compares the collected messages and a SceneView snapshot of the host's
// nodes. The sample tests open real files instead, and the budget test calls the reader directly
// so that it can pass its own limits. BinaryVariants runs its tests once per entry of this list,
// so a new container kind goes here and in variantName. Expected offsets depend on header size, so
// they differ between the two variants.
const std::vector<Variant> kVariants{Variant::Iff32, Variant::Iff64};
// The notes value holds a line break of its own, so a reader that cuts or changes strings at
// newlines fails the comparison.
const std::string kSixTags = "\\brief A hull\n\\author Ana\n\\date 2026-12-01\n\\todo fix seams\n\\notes two\nlines\n"
                             "\\requires crate.mb";

// Google Test appends this to the test name, which may hold only letters, digits and underscores.
std::string variantName(Variant variant) { return variant == Variant::Iff64 ? "FOR8" : "FOR4"; }

// One expected string, found by node and attribute name. The attribute may be given by its long or
// its short name, as the first sample does for the same value.
struct StringValue {
    const char* node;
    const char* attribute;
    const char* value;
};

// What one real scene must look like once opened. A count of 0 is a check too: it says that no
// node of that type may appear.
struct BinarySample {
    const char* file;
    std::map<std::string, int> typeCounts;  // types of interest; the default nodes included
    int intermediateShapes;
    std::map<std::string, std::string> textures;
    std::vector<StringValue> strings;  // dynamic string attributes with their values
};

// Established by walking the files' chunks with a separate script: node forms by type id,
// "io" doubles, "ftn" strings, and ATTR chunks of string attributes with their STR values.
// Every scene also holds the host's default nodes: lambert1, four cameras and their
// transforms, which the files' shared camera nodes reuse.
TEST_F(SampleReaderTest, BinarySamplesHoldWhatTheirFilesSay) {
    // The totals include the host's default nodes, so a scene without a camera of its own still
    // expects 4. The empty "attr" value in the last sample stands for an attribute that exists and
    // holds nothing, which is not the same as a missing one.
    const std::vector<BinarySample> cases{
        {"Autodesk__maya-usd__rig.anim.mb",
         {{"mesh", 2}, {"nurbsSurface", 0}, {"transform", 11}, {"camera", 4}, {"joint", 3}, {"nurbsCurve", 3},
          {"lambert", 1}, {"file", 0}},
         1, {}, {{"defaultRenderGlobals", "defaultSurfaceShader", "lambert1"}, {"defaultRenderGlobals", "dss", "lambert1"}}},
        {"yamahigashi__MayaSceneKit__connected_file_owner_delete.mb",
         {{"mesh", 2}, {"lambert", 3}, {"file", 2}, {"place2dTexture", 2}, {"shadingEngine", 4}, {"polyPlane", 2}},
         0,
         {{"c0000_000_ta", "D:/GENBA_Merlin/Merlin_svn/model/Character/c0000//sourceimages/e1013_f00_ta.psd"},
          {"c0000_000_tb", "D:/GENBA_Merlin/Merlin_svn/model/Character/c0000//sourceimages/e1013_f00_tb.psd"}},
         {}},
        {"yamahigashi__MayaSceneKit__file_owner_delete.mb",
         {{"mesh", 0}, {"file", 2}, {"lambert", 1}, {"script", 2}},
         0, {{"deleteTex", "textures/delete_me.tx"}, {"keepTex", "textures/keep_me.tx"}}, {}},
        {"yamins81__cgkit__polycubescene.mb",
         {{"mesh", 1}, {"spotLight", 1}, {"blinn", 1}, {"lambert", 1}, {"camera", 6}, {"transform", 7}, {"polyCube", 1}},
         0, {}, {}},
        {"ynput__OpenPype__test_project_test_asset_test_task_v002.mb",
         {{"mesh", 1}, {"renderSetup", 1}, {"objectSet", 3}, {"polySphere", 1}, {"lambert", 1}},
         0, {},
         {{"modelMain", "family", "model"}, {"modelMain", "id", "pyblish.avalon.instance"}, {"modelMain", "attr", ""},
          {"pSphere1_GEO", "cbId", "60df31e2be2b48bd3695c056:440654b3dfe4"},
          {"pSphere1_GEOShape1", "cbId", "60df31e2be2b48bd3695c056:bf8e49bb98ec"}}},
    };
    for (const BinarySample& sample : cases) {
        SCOPED_TRACE(sample.file);
        // A failed open ends the whole test, since every check below would otherwise look at a
        // scene that was not loaded.
        ASSERT_TRUE(open(kSampleScenes / sample.file)) << messages.joined();
        // Real files must load without a single warning, not just without errors.
        EXPECT_EQ("", messages.joined());
        const SceneView view = SceneView::current();
        for (const auto& [type, count] : sample.typeCounts) EXPECT_EQ(count, view.count(type)) << type;
        EXPECT_EQ(sample.intermediateShapes, view.intermediateShapes);
        EXPECT_EQ(sample.textures, view.textures);
        EXPECT_TRUE(view.notes.empty());
        EXPECT_TRUE(view.references.empty());
        for (const StringValue& expected : sample.strings) {
            std::string value;
            // Whether the attribute was found is checked apart from its value; otherwise a missing
            // attribute would pass where the expected value is empty.
            EXPECT_TRUE(SceneView::stringValue(expected.node, expected.attribute, value)) << expected.node << "." << expected.attribute;
            EXPECT_EQ(expected.value, value) << expected.node << "." << expected.attribute;
        }
        // Shared nodes reuse the default nodes of their name.
        for (const char* shared : {"persp", "perspShape", "top", "topShape", "front", "frontShape", "side", "sideShape"}) {
            // Two would mean that the file's camera was added beside the default one, none that it
            // was lost.
            EXPECT_EQ(1, view.named(shared)) << shared;
        }
    }
}

// Every cut of a real file either opens or fails with a message naming the file.
TEST_F(SampleReaderTest, CutBinarySamplesFailCleanly) {
    for (const char* sample : {"Autodesk__maya-usd__rig.anim.mb", "yamins81__cgkit__polycubescene.mb"}) {
        const std::string whole = readFile(kSampleScenes / sample);
        // The step is larger than a 89th of the file, so at most 89 cuts are tried whatever its
        // size, and the + 1 keeps the step above zero for tiny files. A file of 890 bytes is cut
        // at 0, 11, 22 and so on up to 880. The cut is always shorter than the file, and the first
        // one leaves it empty.
        for (std::size_t cut = 0; cut < whole.size(); cut += whole.size() / 89 + 1) {
            std::string bytes = whole.substr(0, cut);
            writeFile("cut.mb", bytes);
            // The whole file is never among the cuts, so each of them has to fail.
            EXPECT_FALSE(open("cut.mb")) << sample << " cut at " << cut;
            // This must stop the test, because back() on an empty list is undefined behaviour.
            ASSERT_FALSE(messages.all().empty()) << sample << " cut at " << cut;
            // Comparing with 0 asks for the text at the very start of the message, not just
            // somewhere in it.
            EXPECT_EQ(0u, messages.all().back().find("cut.mb: offset ")) << messages.all().back();
        }
    }
}

// Adds the container variant to the ordinary reader fixture; tests get it through GetParam() and
// hand it to each writer they make.
class BinaryVariants : public ReaderTest, public ::testing::WithParamInterface<Variant> {};

// The naming function makes a failure show FOR4 or FOR8 in the test's name in place of a bare
// index.
INSTANTIATE_TEST_SUITE_P(BothContainers, BinaryVariants, ::testing::ValuesIn(kVariants),
                         [](const auto& testCase) { return variantName(testCase.param); });

TEST_P(BinaryVariants, NotesOnNodesAndSelectedDefaultNodes) {
    MayaBinaryWriter file(GetParam());
    file.node("XFRM", "hull").end();
    file.node("DMSH", "hullShape", "hull").notes(kSixTags).end();
    file.node("DMSH", "deckShape", "hull").stringAttribute("notes", "nts").end();  // declared, never set
    // A selection makes the chunks that follow apply to a node that already exists, here one of
    // the host's own.
    file.select(":time1").notes("\\todo retime").end();
    // No such node exists, so these notes must vanish without a message and without creating a
    // node to hold them.
    file.select(":notADefaultNode").notes("lost").end();
    // The length is given because the data starts with a zero byte: built from the literal alone,
    // the string would be empty. It counts 1 + 13 + 1 + 24 + 1 = 40 bytes.
    file.list("CONS").form("CONN").chunk("CWFL", std::string("\0hullShape.iog\0:initialShadingGroup.dsm\0", 40)).end().end();
    writeFile("noted.mb", file.bytes());

    ASSERT_TRUE(open("noted.mb")) << messages.joined();
    EXPECT_EQ("", messages.joined());
    const SceneView view = SceneView::current();
    // The whole map is compared, so a stray entry fails as well. A node whose notes are declared
    // but unset appears with an empty text, while "hull", which declares none, does not appear.
    EXPECT_EQ((std::map<std::string, std::string>{{"hullShape", kSixTags}, {"deckShape", ""}, {"time1", "\\todo retime"}}),
              view.notes);
    // Selecting the node must not have made a second one.
    EXPECT_EQ(1, view.named("time1"));
}

// Strings are found a read buffer at a time: notes longer than one, and notes starting at
// each of a run of places around a buffer's end, come out whole, non-ASCII bytes and all.
// The short ones follow a chunk jumped over, so they are read in the small reads a jump
// starts with, each twice the one before.
TEST_P(BinaryVariants, StringsAcrossTheReadBufferAreWhole) {
    // 7 + 600,000 + 2 = 600,009 bytes. The two-byte character sits at the very end, so losing even
    // the last byte shows.
    const std::string longNotes = "\\brief " + std::string(600'000, 'x') + "\xC3\xA9";
    MayaBinaryWriter file(GetParam());
    file.node("XFRM", "long").notes(longNotes).end();
    // This large chunk lies between the long notes and the short ones, and is the one the reader
    // jumps over.
    file.node("DMSH", "longShape", "long").chunk("PTS ", std::string(700'000, 'z')).end();
    std::map<std::string, std::string> expected{{"long", longNotes}};
    // Transforms of short notes after it: one of them straddles each buffer end within reach.
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "n" + std::to_string(i);
        // The filler runs from 0 to 96 bytes and then starts again, so notes are 11 to 107 bytes
        // long and their starts drift against any fixed buffer size. The three-byte character near
        // the front gives a buffer end the chance to fall inside a character.
        const std::string notes = "\\brief \xE6\x97\xA5 " + std::string(static_cast<std::size_t>(i % 97), 'y');
        file.node("XFRM", name).notes(notes).end();
        expected[name] = notes;
    }
    writeFile("long.mb", file.bytes());
    ASSERT_TRUE(open("long.mb")) << messages.joined();
    EXPECT_EQ("", messages.joined());
    // Comparing all 2001 entries at once catches notes that were lost, cut or given to the wrong
    // node.
    EXPECT_EQ(expected, SceneView::current().notes);
}

TEST_P(BinaryVariants, ShapesTexturesAndLightsGetTheirTypes) {
    MayaBinaryWriter file(GetParam());
    file.node("XFRM", "sail").end();
    file.node("NSRF", "sailShape", "sail").setDouble("io", 0).end();
    // Differs from the shape before it only in the value, so the attribute being present is not
    // enough to make a shape intermediate.
    file.node("NSRF", "sailShapeOrig", "sail").setDouble("io", 1).end();
    // Uses the attribute's long name and a value that is neither 0 nor 1.
    file.node("DMSH", "hullShape", "sail").setDouble("intermediateObject", 0.5).end();
    file.node("DMSH", "flagShape", "sail").chunk("FLGS", std::string("io\0\x20", 4)).end();
    file.node("RTFT", "wood").setString("ftn", "tex/wood.png").end();
    // A texture node without a file name must still be listed, with an empty path.
    file.node("RTFT", "rope").end();
    file.node("POIT", "lampShape", "sail").end();
    file.node("RPHO", "paint").end();
    writeFile("types.mb", file.bytes());

    ASSERT_TRUE(open("types.mb")) << messages.joined();
    const SceneView view = SceneView::current();
    EXPECT_EQ(2, view.count("nurbsSurface"));
    EXPECT_EQ(2, view.count("mesh"));
    // Four shapes carry the attribute, by short name, by long name or in a FLGS chunk, and exactly
    // two of them must count as intermediate.
    EXPECT_EQ(2, view.intermediateShapes);
    EXPECT_EQ((std::map<std::string, std::string>{{"wood", "tex/wood.png"}, {"rope", ""}}), view.textures);
    EXPECT_EQ(1, view.count("pointLight"));
    EXPECT_EQ(1, view.count("phong"));
}

// Ids the type table does not know are named by their bytes, never guessed; the header's
// plug-in table names plug-in types.
TEST_P(BinaryVariants, UnknownTypeIdsAreNamedNotGuessed) {
    MayaBinaryWriter file(GetParam());
    // The literal is split before "1.0" because \0 followed by the digit 1 would be read as one
    // octal escape, giving a byte of value 1 instead of a terminator and a digit. The 56 bytes are
    // four terminated strings: 15 + 4 + 25 + 12. The type id follows them directly.
    file.form("HEAD").chunk("PLUG", std::string("renderSetup.py\0" "1.0\0 -nodeType \"renderSetup\"\0renderSetup\0", 56) +
                                        fourBytes(0x58000371)).end();
    file.node(fourBytes(0x58000371), "setup").end();
    // These bytes are not all printable, so the expected name is the id in hex; "ZZZZ" below can
    // be used as it stands.
    file.node(fourBytes(0x00115C00), "options").end();
    file.node("ZZZZ", "odd").end();
    // These four bytes spell the name of a real type. Used as a name they would pass the node off
    // as a mesh, so the expected name is their hex form, 0x6D657368.
    file.node("mesh", "impostor").setDouble("io", 1).end();
    writeFile("unknown.mb", file.bytes());

    ASSERT_TRUE(open("unknown.mb")) << messages.joined();
    std::map<std::string, std::pair<std::string, int>> types;
    // A filter of 0 visits nodes of every kind, so the map also holds the host's default nodes.
    for (MItDependencyNodes it(0); !it.isDone(); it.next()) {
        MFnDependencyNode node(it.item());
        types[node.name().asChar()] = {node.typeName().asChar(), it.item().apiType()};
    }
    // The API type of one unknown node serves as the measure for the other three: all four must
    // share it. Should "setup" be missing, operator[] adds an empty entry and the name comparison
    // below fails.
    const int generic = types["setup"].second;
    EXPECT_NE(290, generic);
    EXPECT_EQ(std::make_pair(std::string("renderSetup"), generic), types["setup"]);
    EXPECT_EQ(std::make_pair(std::string("0x00115C00"), generic), types["options"]);
    EXPECT_EQ(std::make_pair(std::string("ZZZZ"), generic), types["odd"]);
    EXPECT_EQ(std::make_pair(std::string("0x6D657368"), generic), types["impostor"]);
    // The impostor sets "io" to 1, yet it is no shape, so it must not be counted.
    EXPECT_EQ(0, SceneView::current().intermediateShapes);
}

// In the 64-bit variant a group's size is its type plus 8-aligned chunks, so the group after
// it starts at 4 mod 8: the reader follows sizes, never absolute alignment.
// What the application writes that is no fault gives no warning: a plug-in requirement of
// before 2014 (name and version only) and an instancing form, which makes no node.
TEST_F(ReaderTest, OldPluginRequirementsAndInstancingGiveNoWarning) {
    MayaBinaryWriter file(MayaBinaryWriter::Variant::Iff32);
    file.oldPluginRequirement("Mayatomr", "8.0");
    file.node("XFRM", "hull").end().node("DMSH", "hullShape", "hull").end().node("XFRM", "copy").end();
    file.instance("hullShape", "copy");
    writeFile("old.mb", file.bytes());
    ASSERT_TRUE(open("old.mb")) << messages.joined();
    EXPECT_EQ("", messages.joined());
    // The instance puts hullShape under a second transform; the mesh itself must still be counted
    // once.
    EXPECT_EQ(1, SceneView::current().count("mesh"));
}

// A reference's namespace obeys the name rule: one that breaks it is a warning, and the
// reference is listed but not loaded.
TEST_F(ReaderTest, ReferencesWithAnInvalidNamespaceAreNotLoaded) {
    MayaBinaryWriter child(MayaBinaryWriter::Variant::Iff64);
    child.node("XFRM", "prop").notes("\\brief lost").end();
    writeFile("child.mb", child.bytes());
    MayaBinaryWriter shot(MayaBinaryWriter::Variant::Iff64);
    // Both references name the same file, so only the namespace can explain why one loads and the
    // other does not.
    shot.reference("child.mb", "a-b", "abRN").reference("child.mb", "ok", "okRN");
    writeFile("shot.mb", shot.bytes());
    ASSERT_TRUE(open("shot.mb"));
    EXPECT_EQ("shot.mb: offset 84: warning: reference \"child.mb\": invalid namespace \"a-b\" (letters, digits, '_' and "
              "':' only); not loaded\n",
              messages.joined());
    const SceneView view = SceneView::current();
    // The path is listed twice, once per reference, whether or not its content was loaded.
    EXPECT_EQ((std::vector<std::string>{"child.mb", "child.mb"}), view.references);
    // Only the valid reference brings in its node, under the prefix "ok:".
    EXPECT_EQ((std::map<std::string, std::string>{{"ok:prop", "\\brief lost"}}), view.notes);
}

// Binary files declare no code page: their strings are kept when all are UTF-8, and read as
// code page 1252 when any is not.
TEST_F(ReaderTest, BinaryStringsAreUtf8OrCodePage1252) {
    struct Row {
        const char* file;
        std::string notes;
        std::string texture;
        std::string expectedNotes;
        std::string expectedTexture;
    };
    // The choice is made for the whole file, not for each string. In the second row the lone byte
    // E9 in the notes is not valid UTF-8, so the texture, which would be valid by itself, is
    // converted too: C3 becomes C3 83 and A9 becomes C2 A9.
    for (const Row& row : std::vector<Row>{
             {"utf8.mb", "\xE6\x97\xA5\xE6\x9C\xAC", "\xC3\xA9.png", "\xE6\x97\xA5\xE6\x9C\xAC", "\xC3\xA9.png"},
             {"ansi.mb", "caf\xe9", "\xC3\xA9.png", "caf\xC3\xA9", "\xC3\x83\xC2\xA9.png"}}) {
        MayaBinaryWriter file(MayaBinaryWriter::Variant::Iff64);
        file.node("XFRM", "n").notes(row.notes).end().node("RTFT", "t").setString("ftn", row.texture).end();
        writeFile(row.file, file.bytes());
        ASSERT_TRUE(open(row.file)) << messages.joined();
        const SceneView view = SceneView::current();
        EXPECT_EQ(row.expectedNotes, view.notes.at("n")) << row.file;
        EXPECT_EQ(row.expectedTexture, view.textures.at("t")) << row.file;
    }
    EXPECT_EQ("", messages.joined());
}

TEST_F(ReaderTest, GroupsAtFourModEightInSixtyFourBitFiles) {
    MayaBinaryWriter file(Variant::Iff64);
    file.node("XFRM", "first").end();
    file.node("RTFT", "second").setString("ftn", "x.png").end();
    const std::string bytes = file.bytes();
    bool misaligned = false;
    // The top group's header takes 16 bytes and its type 4, so the first thing inside it starts at
    // 20, and 20 % 8 is 4.
    for (std::uint64_t offset : file.groupOffsets()) misaligned |= offset % 8 == 4;
    // Guards the test itself: if the writer placed every group on a multiple of 8, opening the
    // file would prove nothing about alignment.
    ASSERT_TRUE(misaligned);
    writeFile("aligned.mb", bytes);
    ASSERT_TRUE(open("aligned.mb")) << messages.joined();
    EXPECT_EQ((std::map<std::string, std::string>{{"second", "x.png"}}), SceneView::current().textures);
}

TEST_P(BinaryVariants, ReferencesFoundMissingAndCyclic) {
    const bool wide = GetParam() == Variant::Iff64;
    MayaBinaryWriter crate(GetParam());
    crate.node("XFRM", "crate").notes("\\brief a crate").end();
    crate.node("DMSH", "crateShape", "crate").end();
    writeFile("props/crate.mb", crate.bytes());
    MayaBinaryWriter knot(GetParam());
    knot.node("XFRM", "knot").end();
    writeFile("props/knot.mb", knot.bytes());
    // An ASCII scene in the middle of the chain, so references pass from binary to ASCII and back.
    // Its "knot.mb" lies beside it in props, not beside shot.mb.
    writeFile("props/rope.ma", MayaAsciiWriter().reference("knot.mb", "knot", "knotRN").node("transform", "rope").text());

    MayaBinaryWriter cycleA(GetParam());
    // The two files refer to each other. From shot.mb the reader enters cycleA, then cycleB, and
    // must refuse to enter cycleA again.
    cycleA.reference("cycleB.mb", "b", "bRN");
    cycleA.node("XFRM", "a").end();
    writeFile("cycleA.mb", cycleA.bytes());
    MayaBinaryWriter cycleB(GetParam());
    cycleB.reference("cycleA.mb", "a", "aRN");
    cycleB.node("XFRM", "b").end();
    writeFile("cycleB.mb", cycleB.bytes());

    MayaBinaryWriter shot(GetParam());
    shot.reference("props/crate.mb", "crate", "crateRN");
    // An empty namespace adds no prefix: the node stays "rope", and what rope.ma refers to becomes
    // "knot:knot".
    shot.reference("props/rope.ma", "", "ropeRN");
    shot.reference("/nowhere/gone.mb", "gone", "goneRN");
    shot.reference("cycleA.mb", "cyc", "cycRN");
    // No leaf.mb is written, yet neither the reference list nor the messages below may mention it:
    // an entry in an FRDI form is not loaded as a reference of this scene.
    shot.form("FRDI").chunk("FRDI", std::string("\x02" "leaf.mb\0leaf\0\x01\x01" "leafRN\0\0mayaBinary\0", 35)).end();
    shot.node("XFRM", "deck").end();
    writeFile("shot.mb", shot.bytes());

    // A missing file and a cycle are warnings, so the scene as a whole still opens.
    ASSERT_TRUE(open("shot.mb")) << messages.joined();
    const SceneView view = SceneView::current();
    // Only the opened file's own references are listed, the missing one included. Those made
    // further down, such as knot.mb and cycleB.mb, are not.
    EXPECT_EQ((std::vector<std::string>{"props/crate.mb", "props/rope.ma", "/nowhere/gone.mb", "cycleA.mb"}), view.references);
    EXPECT_EQ(1, view.named("crate:crate"));
    EXPECT_EQ(1, view.named("crate:crateShape"));
    EXPECT_EQ(1, view.named("rope"));
    EXPECT_EQ(1, view.named("knot:knot"));
    EXPECT_EQ(1, view.named("cyc:a"));
    // Namespaces stack from the outside in: "cyc" from shot.mb, then "b" from cycleA.mb. The part
    // of the cycle already read is kept.
    EXPECT_EQ(1, view.named("cyc:b:b"));
    EXPECT_EQ("\\brief a crate", view.notes.at("crate:crate"));
    // Each message names the FREF chunk of the reference.
    const std::string goneAt = wide ? "offset 292" : "offset 216";
    const std::string cycleAt = wide ? "offset 84" : "offset 48";
    EXPECT_EQ("shot.mb: " + goneAt + ": warning: cannot find referenced file \"/nowhere/gone.mb\"; not loaded\n"
              "cycleB.mb: " + cycleAt + ": warning: reference cycle: \"cycleA.mb\" is already being read; not loaded\n",
              messages.joined());
}

// One damaged file and the exact text it must produce. These bytes are put together by hand
// because sizes that lie are the point of the test.
struct BadBinary {
    const char* name;
    std::string bytes;
    std::string message;  // after "bad.mb: "
};

// Eight bytes, the tag and then the size of what follows, not counting the header.
std::string header32(const std::string& tag, std::uint32_t size) { return tag + fourBytes(size); }
// Sixteen bytes: the tag, four zero bytes, then the size with its high half first. A size of 1000
// gives a high half of 0 and a low half of 1000.
std::string header64(const std::string& tag, std::uint64_t size) {
    return tag + std::string(4, '\0') + fourBytes(static_cast<std::uint32_t>(size >> 32)) + fourBytes(static_cast<std::uint32_t>(size));
}

TEST_F(ReaderTest, BadBinaryFilesGiveTheirMessage) {
    // A node form whose CREA chunk claims more bytes than its form holds.
    const std::string overrun = header32("FOR4", 4 + 8 + 4 + 8 + 12) + "Maya" + header32("FOR4", 4 + 8 + 4) + "XFRM" +
                                header32("CREA", 12) + std::string("\0abc\0", 5) + std::string(7, '\0');
    // The CREA case fits the file but not its form: the header is at 24, the data runs from 32 to
    // 44, the form ends at 36. The STR chunk of 1 << 30 bytes overruns both, and the message must
    // name the file. With the huge size, 16 + size wraps round to 0 in 64 bits, so a check that
    // adds the two would let it through. In the padding case the one data byte ends at 21, exactly
    // where the group does, but padding to 4 needs 24.
    const std::vector<BadBinary> cases{
        {"empty", "", "offset 0: error: the file is empty; not a Maya binary scene file"},
        {"ascii", "//Maya ASCII 2024 scene\n", "offset 0: error: not a Maya binary scene file (it does not start with \"FOR4\" or \"FOR8\")"},
        {"no Maya", header64("FOR8", 4) + "MAYB", "offset 0: error: not a Maya binary scene file (\"Maya\" does not follow its first header)"},
        {"top group beyond the file", header64("FOR8", 1000) + "Maya",
         "offset 0: error: the scene's top group of 1000 bytes does not fit in the file (20 bytes); is it truncated?"},
        {"huge 64-bit size", header64("FOR8", 0xFFFFFFFFFFFFFFF0ull) + "Maya",
         "offset 0: error: the scene's top group of 18446744073709551600 bytes does not fit in the file (20 bytes); is it truncated?"},
        {"chunk overruns its group", overrun,
         "offset 24: error: \"CREA\" chunk of 12 bytes overruns its group, which ends at offset 36"},
        {"chunk beyond the file", header32("FOR4", 4 + 8) + "Maya" + header32("STR ", 1u << 30),
         "offset 12: error: \"STR \" chunk of 1073741824 bytes runs past the end of the file (20 bytes)"},
        {"header cut by its group", header32("FOR4", 4 + 4) + "Maya" + "CREA",
         "offset 12: error: a chunk header does not fit in the 4 bytes left of its group"},
        {"group without its type", header32("FOR4", 4 + 8) + "Maya" + header32("FOR4", 0),
         "offset 12: error: \"FOR4\" chunk of 0 bytes is a group without room for its type"},
        {"padding beyond the group", header32("FOR4", 4 + 8 + 1) + "Maya" + header32("VERS", 1) + "8",
         "offset 12: error: \"VERS\" chunk of 1 bytes: its padding overruns its group, which ends at offset 21"},
        {"other variant's group", header64("FOR8", 4 + 16 + 4) + "Maya" + header32("FOR4", 0) + std::string(12, '\0'),
         "offset 20: error: a \"FOR4\" group cannot appear in a FOR8 file"},
    };
    for (const BadBinary& row : cases) {
        SCOPED_TRACE(row.name);
        writeFile("bad.mb", row.bytes);
        EXPECT_FALSE(open("bad.mb"));
        // The whole text is compared, so the reader has to stop at the first error without adding
        // a second message.
        EXPECT_EQ("bad.mb: " + row.message + "\n", messages.joined());
    }
}

TEST_F(ReaderTest, MalformedChunksAreSkippedWithAWarning) {
    MayaBinaryWriter file(Variant::Iff64);
    file.node("RTFT", "wood").chunk("STR ", std::string("ftn\0 unterminated", 17)).end();
    file.node("RTFT", "oak").chunk("CREA", "").setString("ftn", "oak.png").end();
    // After "io" and its terminator two bytes are left, too few for a double. The warnings'
    // offsets follow from the layout: the chunk at 332 has a 16-byte header and 5 bytes padded to
    // 8, so the STR chunk after it starts at 356.
    file.node("DMSH", "m").chunk("DBLE", std::string("io\0 \x3f", 5)).setString("io", "yes").end();
    file.node("XFRM", "bad name").end();
    file.node("XFRM", "kid", "noSuchParent").end();
    file.form("XFRM").chunk("STR ", std::string("nts\0 x\0", 7)).end();
    file.node("XFRM", "t").chunk("ATTR", std::string("aTYP\0\0\0\0STR notes", 17)).end();
    // The extra bytes come after the finished file, so they lie outside the top group and no size
    // in the file covers them.
    writeFile("odd.mb", file.bytes() + "junk");

    // None of this damage breaks the nesting of groups, so the reader can step over each bad piece
    // and still open the scene.
    ASSERT_TRUE(open("odd.mb")) << messages.joined();
    const std::string messagesText = messages.joined();
    for (const char* expected : {
             "odd.mb: offset 124: warning: a string runs past the end of its \"STR \" chunk; chunk skipped\n",
             "odd.mb: offset 332: warning: \"DBLE\" chunk of 5 bytes is too short for what it holds; chunk skipped\n",
             "odd.mb: offset 356: warning: \"STR \" chunk cannot set m.intermediateObject, which holds a boolean; ignored\n",
             "\"bad name\" (letters, digits, '_' and ':' only); node not created\n",
             "unknown parent \"noSuchParent\" of node \"kid\"\n",
             "\"XFRM\" form does not start with a \"CREA\" chunk; skipped\n",
             "\"ATTR\" chunk of a string attribute without its long and short names; ignored\n",
             "4 bytes after the scene's top group are ignored\n"}) {
        // Searches for each piece of text instead of comparing everything, so other messages and
        // their order are not checked. Some entries leave out the offset for the same reason.
        EXPECT_NE(std::string::npos, messagesText.find(expected)) << expected << "\nin:\n" << messagesText;
    }
    // An unknown parent costs the node its place in the hierarchy, not its existence.
    EXPECT_EQ(1, SceneView::current().named("kid"));
}

TEST_F(ReaderTest, BudgetsStopHostileBinaryFiles) {
    MayaBinaryWriter deep(Variant::Iff64);
    // No form is ended, so each one nests inside the one before, and 70 levels pass the limit of
    // 64.
    for (int level = 0; level < 70; ++level) deep.form("DEEP");
    writeFile("deep.mb", deep.bytes());
    MayaBinaryWriter many(Variant::Iff32);
    for (int i = 0; i < 60; ++i) many.chunk("JUNK", "");
    writeFile("many.mb", many.bytes());
    MayaBinaryWriter longString(Variant::Iff64);
    longString.node("XFRM", "t").notes(std::string(5000, 'x')).end();
    writeFile("long.mb", longString.bytes());
    MayaBinaryWriter nodes(Variant::Iff32);
    for (int i = 0; i < 100; ++i) nodes.node("XFRM", "t" + std::to_string(i)).end();
    writeFile("nodes.mb", nodes.bytes());

    struct Row {
        const char* file;
        host::SceneFileLimits limits;
        std::string message;
    };
    // The first row relies on the default limits. The others lower one limit to just under what
    // their file holds: 60 chunks against 50, 5000 characters against 4096 bytes, 100 nodes
    // against 90.
    for (const Row& row : std::vector<Row>{
             {"deep.mb", {}, "deep.mb: offset 1324: groups nested deeper than 64 levels"},
             {"many.mb", limitsWith(&host::SceneFileLimits::maxChunks, std::uint64_t(50)), "many.mb: offset 420: more than 50 chunks"},
             {"long.mb", limitsWith(&host::SceneFileLimits::maxStringBytes, std::size_t(4096)), "long.mb: offset 193: a string is longer than 4096 bytes"},
             {"nodes.mb", limitsWith(&host::SceneFileLimits::maxNodes, std::size_t(90)), "nodes.mb: offset 1436: scene has more than 90 nodes"}}) {
        host::Scene scene;
        host::Diagnostics diagnostics;
        // Calls the reader itself, with a fresh scene for each row, because the limits are passed
        // in its request.
        EXPECT_FALSE(host::readMayaBinary({row.file, nullptr, row.limits}, scene, diagnostics)) << row.file;
        // Running out of budget must end the reading at once with one diagnostic, not one for each
        // further chunk or node. Asserted because the next line reads the first element.
        ASSERT_EQ(1u, diagnostics.size()) << row.file;
        EXPECT_EQ(row.message, host::rendered(diagnostics[0]));
    }
}

}  // namespace
