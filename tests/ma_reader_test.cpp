// The Maya ASCII reader: real sample scenes, lexing, references, bad files and budgets.
// Scenes are read back through the SDK surface the plug-in uses.

#include "MayaAsciiWriter.h"
#include "MayaFiles.h"
#include "SceneView.h"

#include <iconv.h>

#include <cstdlib>
#include <map>
#include <regex>

namespace {

using namespace testing_support;
using scenewriter::MayaAsciiWriter;

const std::string kHeader = "//Maya ASCII 2019 scene\n";
// The line the application ends every file with; without it a file reads as cut short.
const std::string kEnd = "// End of scene.ma\n";

// Warnings are allowed here, since old scenes may name references or values the reader cannot use,
// but a file that does not open fails the test, and so does a message of another severity.
TEST_F(SampleReaderTest, EverySampleSceneOpens) {
    // Sample references are written as $MAYAFILEBASE/ma/..., so the variable has to be set before
    // the first open. The last argument, 1, replaces a value the environment already has, which
    // keeps the result independent of the machine. The setting lasts for the rest of the process.
    setenv("MAYAFILEBASE", (kSampleScenes / "mrv").c_str(), 1);
    std::vector<fs::path> scenes;
    // directory_iterator does not go into subfolders, so the nested folder is listed beside its
    // ancestor.
    for (const fs::path& folderOfScenes : {kSampleScenes, kSampleScenes / "mrv" / "ma"}) {
        for (const auto& entry : fs::directory_iterator(folderOfScenes)) {
            if (entry.path().extension() == ".ma") scenes.push_back(entry.path());
        }
    }
    // Without this floor an empty or half-copied sample folder would let the loop below pass with
    // little or nothing opened. It is an ASSERT because the rest means nothing then.
    ASSERT_GE(scenes.size(), 30u);
    for (const fs::path& scene : scenes) {
        const bool opened = open(scene);
        // One sample has the .ma extension but lacks the header, so it must be refused with
        // exactly this message. The continue keeps it from the check below, which accepts warnings
        // only and would trip over its ": error: " line.
        if (scene.filename() == "yamins81__cgkit__testmel.ma") {
            EXPECT_FALSE(opened);
            EXPECT_EQ(scene.string() + ":1: error: not a Maya ASCII scene file (it does not start with \"//Maya ASCII\")\n",
                      messages.joined());
            continue;
        }
        EXPECT_TRUE(opened) << scene << "\n" << messages.joined();
        for (const std::string& message : messages.all()) {
            EXPECT_NE(std::string::npos, message.find(": warning: ")) << scene << ": " << message;
        }
    }
}

// One sample and what must be found in it once its references are loaded. The counts, notes and
// references are compared whole, so an extra entry fails as a missing one does. The two fields
// whose names begin with "some" are spot checks: what they leave out is not looked at.
struct SampleCase {
    const char* file;
    int meshes;
    int surfaces;
    // Counted over shape types together, not per type: meshes and NURBS surfaces flagged as
    // intermediate add to the same number.
    int intermediateShapes;
    // Includes the host's own lambert1, so 1 means the file adds none and 7 means it adds six.
    int lamberts;
    int directionalLights;
    int fileTextures;
    std::map<std::string, std::string> notes;
    // Node name to file name, for chosen nodes only. The DamagedHelmet2024 row has 18 file
    // textures and names one of them here.
    std::map<std::string, std::string> someTextures;
    std::vector<std::string> references;
    // A name given twice means that two nodes must bear it, as pCube1 does under different parents
    // in basic.ma.
    std::vector<std::string> someNodes;
};

// Established by reading the files: createNode counts, ".io yes" lines, notes and ftn values,
// file -r lines. Each scene also holds the host's default nodes (lambert1 among them).
TEST_F(SampleReaderTest, SampleScenesHoldWhatTheirFilesSay) {
    // Set here as well as in the test above, so that this test gives the same result when it is
    // run alone or in another order.
    setenv("MAYAFILEBASE", (kSampleScenes / "mrv").c_str(), 1);
    // The numbers cover referenced nodes too. In refbase.ma each of three depths brings three
    // meshes of its own and three from the cube, cylinder and sphere files, so 3 * (3 + 3) = 18.
    // Names show the nesting in the same way: each reference passed through puts its namespace in
    // front, as in subrefbase:subsubrefbase:cube:pCubeShape1.
    const std::vector<SampleCase> cases{
        {"TrevisanGMW__gt-tools__plane_skinned.ma", 4, 0, 2, 1, 0, 0, {}, {}, {}, {}},
        {"mrv/ma/shadertest.ma", 4, 3, 2, 4, 0, 0, {}, {}, {}, {}},
        {"iimachines__Maya2glTF__CameraCalibration1.ma", 2, 0, 0, 7, 0, 0, {{"camera1", "\t\t\t"}}, {}, {}, {}},
        {"iimachines__Maya2glTF__DamagedHelmet2024.ma", 1, 0, 0, 3, 1, 18, {{"persp", "\t\t"}},
         {{"file_albedo", "C:/dev/glTF/Maya2glTF/maya//images/damaged_helmet_albedo.jpg"}}, {}, {}},
        {"nrtkbb__go-mayaascii__basic.ma", 2, 0, 0, 1, 0, 0, {}, {}, {}, {"pCube1", "pCube1", "pCubeShape1", "pCubeShape1"}},
        {"TrevisanGMW__gt-tools__cube_namespaces.ma", 1, 0, 0, 1, 0, 0, {}, {}, {},
         {"parentNS:childNS:grandChildNS:pCube1", "parentNS:childNS:grandChildNS:pCubeShape1"}},
        {"iimachines__Maya2glTF__referencedCube1.ma", 0, 0, 0, 1, 0, 0, {}, {},
         {"C:/dev/glTF/Maya2glTF/maya//scenes/SimpleCube1.ma"}, {"SimpleCube1RN"}},
        // The same file referenced under two namespaces, each with two nested references.
        {"mrv/ma/ref2re.ma", 44, 0, 0, 1, 0, 0, {}, {},
         {"$MAYAFILEBASE/ma/ref4m2r.ma", "$MAYAFILEBASE/ma/ref4m2r.ma"},
         {"ref4m2r:ref10m:pCubeShape1", "ref4m2r1:ref10m:pCubeShape1", "ref4m2r:ref8mRN"}},
        // Three meshes of its own at each of three depths, and cube, cylinder and sphere at each.
        {"mrv/ma/refbase.ma", 18, 0, 0, 1, 0, 0, {}, {},
         {"$MAYAFILEBASE/ma/cube.ma", "$MAYAFILEBASE/ma/cylinder.ma", "$MAYAFILEBASE/ma/sphere.ma",
          "$MAYAFILEBASE/ma/subrefbase.ma"},
         {"subrefbase:subsubrefbase:cube:pCubeShape1"}},
    };
    for (const SampleCase& row : cases) {
        SCOPED_TRACE(row.file);
        ASSERT_TRUE(open(kSampleScenes / row.file)) << messages.joined();
        const SceneView view = SceneView::current();
        EXPECT_EQ(row.meshes, view.count("mesh"));
        EXPECT_EQ(row.surfaces, view.count("nurbsSurface"));
        EXPECT_EQ(row.intermediateShapes, view.intermediateShapes);
        EXPECT_EQ(row.lamberts, view.count("lambert"));
        EXPECT_EQ(row.directionalLights, view.count("directionalLight"));
        EXPECT_EQ(row.fileTextures, view.count("file"));
        EXPECT_EQ(row.notes, view.notes);
        // at() throws when the scene has no such texture node, which ends the test as a failure
        // and leaves the rows after it unread.
        for (const auto& [node, fileName] : row.someTextures) EXPECT_EQ(fileName, view.textures.at(node));
        EXPECT_EQ(row.references, view.references);
        // The list is turned into a tally so that repeats count: pCube1 listed twice becomes
        // pCube1 -> 2, and the scene must then hold exactly two nodes of that name, not merely one
        // or more.
        std::map<std::string, int> expectedNames;
        for (const std::string& name : row.someNodes) ++expectedNames[name];
        for (const auto& [name, times] : expectedNames) EXPECT_EQ(times, view.named(name)) << name;
    }
}

// The notes are too long to spell out, so three checks stand in for a full comparison: the size,
// the first bytes and the last bytes. A byte lost or doubled in the middle shows in the size
// alone.
TEST_F(SampleReaderTest, LongNotesKeepEveryByte) {
    ASSERT_TRUE(open(kSampleScenes / "patwooky__fpsr__fpsr_algorithms.ma"));
    const std::string notes = SceneView::current().notes.at("FPSR_readme_grp_see_notes_in_attribute_editor");
    // The file declares code page 1252: its em dash, one byte there, is three in UTF-8.
    EXPECT_EQ(11960u, notes.size());
    // Position 0 is demanded, not just presence, so nothing may come before the first line. The
    // bytes E2 80 94 are the em dash after its conversion.
    EXPECT_EQ(0u, notes.find("// SPDX-License-Identifier: MIT \xE2\x80\x94 See LICENSE for full terms"));
    // The expected text starts in the middle of a word because it is exactly the last 40 bytes,
    // the two closing line ends included. Whoever edits the text has to change the 40 with it.
    EXPECT_EQ("uantised Switching (QS) Expression ---\n\n", notes.substr(notes.size() - 40));
}

// The first reference gives two warnings for its one line, first that the variable is not set,
// then that the path as written leads nowhere. The second is written with true as its last
// argument, for a reference left unloaded, and its missing file gives no warning. Neither keeps
// the scene from opening.
TEST_F(ReaderTest, MissingReferencesWarnAndTheSceneStillOpens) {
    writeFile("shot.ma", MayaAsciiWriter()
                             .reference("$NO_SUCH_VARIABLE/gone.ma", "gone", "goneRN")
                             .reference("nowhere/off.ma", "off", "offRN", true)
                             .text());
    ASSERT_TRUE(open("shot.ma"));
    EXPECT_EQ("shot.ma:2: warning: environment variable NO_SUCH_VARIABLE is not set; paths that use it are looked for as written\n"
              "shot.ma:2: warning: cannot find referenced file \"$NO_SUCH_VARIABLE/gone.ma\"; not loaded\n",
              messages.joined());
    // References are listed as the file spells them, with the variable not filled in, and whether
    // or not they were loaded.
    EXPECT_EQ((std::vector<std::string>{"$NO_SUCH_VARIABLE/gone.ma", "nowhere/off.ma"}), SceneView::current().references);
}

// The shot is opened through its folder, as assets/shot.ma, and no hero.ma lies in the folder the
// test works in. Both references can therefore only be found beside the shot: the one with a
// foreign absolute path by its file name, the relative one as it stands.
TEST_F(ReaderTest, ReferencesAreFoundBesideTheReferencingFile) {
    writeFile("assets/hero.ma", MayaAsciiWriter().node("transform", "body").notes("\\brief hero").text());
    writeFile("assets/shot.ma", MayaAsciiWriter()
                                    .reference("D:/elsewhere/hero.ma", "hero", "heroRN")
                                    .reference("hero.ma", "again", "againRN")
                                    .text());
    ASSERT_TRUE(open("assets/shot.ma")) << messages.joined();
    EXPECT_EQ("", messages.joined());
    const SceneView view = SceneView::current();
    // The same file loaded twice gives two separate nodes, told apart by the namespace of each
    // reference.
    EXPECT_EQ((std::map<std::string, std::string>{{"again:body", "\\brief hero"}, {"hero:body", "\\brief hero"}}), view.notes);
}

// One small scene text with the notes and messages it must give. Both are compared whole: a
// setting that must get lost is expressed by leaving its node out of notes or giving it an empty
// string, and empty messages mean that the reader stays silent.
struct SnippetCase {
    const char* label;
    std::string body;
    std::map<std::string, std::string> notes;
    std::string messages;
    // GoogleTest finds this function through the argument's type and prints the label where it
    // would otherwise dump the whole row in a failure or a test listing.
    friend void PrintTo(const SnippetCase& row, std::ostream* out) { *out << row.label; }
};

// Joins the reader fixture, which supplies open() and messages, with GetParam(), so that each row
// runs as a test of its own under its label.
class Snippets : public ReaderTest, public ::testing::WithParamInterface<SnippetCase> {};

// Leaves node n current with an empty notes attribute, so a relative setAttr ".nts" put after it
// sets the note of n. When no such statement takes effect, n still appears in the notes with an
// empty string, as the rows that expect {"n", ""} show. It takes two lines, which the expected
// line numbers rely on.
const std::string kNoted = "createNode transform -n \"n\";\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n";

TEST_P(Snippets, NotesAfterReading) {
    const SnippetCase& row = GetParam();
    // The end line is added only where the body has none, since a file without it gives a warning
    // that would spoil the comparison of messages. Rows that bring their own do so to test it in
    // place, for example as a last line with no line end behind it.
    writeFile("s.ma", row.body.find("// End") == std::string::npos ? row.body + kEnd : row.body);
    ASSERT_TRUE(open("s.ma")) << messages.joined();
    EXPECT_EQ(row.notes, SceneView::current().notes);
    EXPECT_EQ(row.messages, messages.joined());
}

INSTANTIATE_TEST_SUITE_P(
    Lexing, Snippets,
    ::testing::Values(
        SnippetCase{"SemicolonAndCommentInString", kHeader + kNoted + "\tsetAttr \".nts\" -type \"string\" \"a;b // c\";\n",
                    {{"n", "a;b // c"}}, ""},
        SnippetCase{"WrappedStatement", kHeader + kNoted + "\tsetAttr\n\t\t\".nts\"\n\t\t-type \"string\"\n\t\t\"x\"\n\t\t;\n",
                    {{"n", "x"}}, ""},
        SnippetCase{"LoneSemicolonLines", kHeader + ";\n" + kNoted + "\t;\n\tsetAttr \".nts\" -type \"string\" \"x\"\n\t\t;\n;;\n",
                    {{"n", "x"}}, ""},
        SnippetCase{"Concatenation", kHeader + kNoted + "\tsetAttr \".nts\" -type \"string\" (\n\t\t\"a;\"\n\t\t+ \"b\" +\"c\" );\n",
                    {{"n", "a;bc"}}, ""},
        SnippetCase{"EscapedBackslashBeforeClosingQuote",
                    kHeader + kNoted + "\tsetAttr \".nts\" -type \"string\" \"C:\\\\dir\\\\\";\ncreateNode transform -n \"m\";\n",
                    {{"n", "C:\\dir\\"}}, ""},
        SnippetCase{"Escapes", kHeader + kNoted + "\tsetAttr \".nts\" -type \"string\" \"\\n\\t\\r\\\"\\\\\\q\\%\";\n",
                    {{"n", "\n\t\r\"\\\\q\\%"}}, ""},
        SnippetCase{"CrlfWithoutFinalLineEnd",
                    "//Maya ASCII 2019 scene\r\ncreateNode transform -n \"n\";\r\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\r\n"
                    "\tsetAttr \".nts\" -type \"string\" \"one\\r\\ntwo\";\r\n// End of s.ma",
                    {{"n", "one\r\ntwo"}}, ""},
        // Bytes that are no UTF-8 in a file that declares no code page: read as code page 1252.
        SnippetCase{"ByteOrderMarkAndRawBytes", "\xEF\xBB\xBF" + kHeader + kNoted + "\tsetAttr \".nts\" -type \"string\" \"\x97\xe9\x01\";\n",
                    {{"n", "\xE2\x80\x94\xC3\xA9\x01"}}, ""},
        SnippetCase{"NegativeNumbersAreNoFlags",
                    kHeader + kNoted + "\taddAttr -ci true -sn \"w\" -ln \"weight\" -min -1 -max -0.5 -at \"double\";\n"
                    "\tsetAttr \".t\" -type \"double3\" -1 -0.5 -2e-3 ;\n\tsetAttr \".nts\" -type \"string\" \"-x\";\n",
                    {{"n", "-x"}}, ""},
        SnippetCase{"SharedSizeAndStorableFlags",
                    kHeader + "createNode transform -s -n \"persp\";\n\taddAttr -ci true -s false -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                    "\tsetAttr -s 4 \".dsm\";\n\tsetAttr -k off -s 2 \".nts\" -type \"string\" \"cam\";\n",
                    {{"persp", "cam"}}, ""},
        SnippetCase{"LongAndShortNamesAbsoluteAndRelative",
                    kHeader + "createNode transform -name \"n\";\n"
                    "\taddAttr -cachedInternally true -shortName \"nts\" -longName \"notes\" -dataType \"string\";\n"
                    "\tsetAttr \".notes\" -type \"string\" \"long\";\n"
                    "createNode transform -n \"m\" -parent \"n\";\n"
                    "\taddAttr -ci true -ln \"notes\" -dt \"string\";\n"
                    "setAttr \"n.nts\" -type \"string\" \"absolute\";\n"
                    "setAttr -type \"string\" m.notes \"bare\";\n",
                    {{"m", "bare"}, {"n", "absolute"}}, ""},
        SnippetCase{"SelectMakesADefaultNodeCurrent",
                    kHeader + "select -ne :lambert1;\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                    "\tsetAttr \".nts\" -type \"string\" \"default\";\n"
                    "select -ne :noSuchNode;\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                    "\tsetAttr \".nts\" -type \"string\" \"lost\";\n",
                    {{"lambert1", "default"}}, ""},
        SnippetCase{"RenameUidDoesNotRename", kHeader + kNoted + "\trename -uid \"0A1B-22\";\n\tlockNode -l 1 ;\n\tsetAttr \".nts\" -type \"string\" \"kept\";\n",
                    {{"n", "kept"}}, ""},
        SnippetCase{"CommentsWhereStatementsStart",
                    kHeader + "// a comment; with \"quotes\n" + kNoted + "//\tsetAttr \".nts\" -type \"string\" \"commented\";\n"
                    "\tsetAttr \".nts\" -type \"string\" \"//kept\";\n// End of s.ma",
                    {{"n", "//kept"}}, ""},
        SnippetCase{"SkippedStatementsHoldAnything",
                    kHeader + kNoted + "\tsetAttr \".b\" -type \"string\" \"python(\\\"import os; os.system('x')\\\");\";\n"
                    "\tsetAttr -s 2 \".vt[0:1]\" 1 2 3\n\t\t4 5 6;\n"
                    "\tsetAttr \".ed\" -type \"dataReferenceEdits\" \"RN\" \"\" 5 \"|a.b\";\n"
                    "\tsetAttr \".aal\" -type \"attributeAlias\" {\"a\",\"b[0]\",\n\t\t\"c;\"} ;\n"
                    "connectAttr \"a.b\" \"c.d\" -na;\nrequires -nodeType \"x\" \"plug\" \"1.0\";\n"
                    "\tsetAttr \".nts\" -type \"string\" \"after\";\n",
                    {{"n", "after"}}, ""},
        // Runs of backslashes before a skipped string's quotes: an odd run escapes the quote.
        SnippetCase{"SkippedStringsEndAfterAnEvenRunOfBackslashes",
                    kHeader + kNoted + "\tsetAttr \".b\" -type \"string\" \"odd\\\\\\\";\" \"even\\\\\\\\\";\n"
                    "\tsetAttr \".nts\" -type \"string\" \"after\";\n",
                    {{"n", "after"}}, ""},
        SnippetCase{"InvalidNameMakesNothingCurrent",
                    kHeader + kNoted + "createNode transform -n \"../up\";\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                    "\tsetAttr \".nts\" -type \"string\" \"lost\";\n",
                    {{"n", ""}},
                    "s.ma:4: warning: invalid node name \"../up\" (letters, digits, '_' and ':' only); node not created\n"},
        SnippetCase{"UnknownParentLeavesTheNodeAtTheRoot",
                    kHeader + "createNode transform -n \"kid\" -p \"noSuchParent\";\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                    "\tsetAttr \".nts\" -type \"string\" \"kept\";\n",
                    {{"kid", "kept"}},
                    "s.ma:2: warning: unknown parent \"noSuchParent\" of node \"kid\"\n"},
        SnippetCase{"KnownCommandsWithArgumentsTheyCannotUse",
                    kHeader + kNoted + "\tsetAttr \".nts\" \"untyped\";\n\tsetAttr -zz 1 \".nts\";\n"
                    "createNode transform;\n\tsetAttr \".nts\" -type \"string\" \"lost\";\nsetAttr \"nobody.nts\" -type \"string\" \"x\";\n",
                    {{"n", ""}},
                    "s.ma:4: warning: setAttr n.notes: expects -type \"string\" and one string\n"
                    "s.ma:5: warning: setAttr: unknown flag -zz; statement skipped\n"
                    "s.ma:6: warning: createNode: needs a name (-n)\n"
                    "s.ma:8: warning: setAttr: no node named \"nobody\"; statement skipped\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Nodes a and c count as intermediate: "yes" and "true" both switch the flag on, and the long
// attribute name works as .io does. Node b switches it off and d never sets it. For e the word
// "maybe" is refused with a warning and the flag stays off. Texture node t2 never sets its file
// name and is still listed, with the default empty one.
TEST_F(ReaderTest, IntermediateFlagsAndTexturesWithDefaults) {
    writeFile("s.ma", kHeader + "createNode mesh -n \"a\";\n\tsetAttr \".io\" yes;\ncreateNode mesh -n \"b\";\n\tsetAttr \".io\" off;\n"
                                "createNode nurbsSurface -n \"c\";\n\tsetAttr \".intermediateObject\" true;\ncreateNode mesh -n \"d\";\n"
                                "createNode file -n \"t1\";\n\tsetAttr \".ftn\" -type \"string\" \"sourceimages//wood.<UDIM>.png\";\n"
                                "createNode file -n \"t2\";\ncreateNode mesh -n \"e\";\n\tsetAttr \".io\" maybe;\n" + kEnd);
    ASSERT_TRUE(open("s.ma"));
    const SceneView view = SceneView::current();
    EXPECT_EQ(2, view.intermediateShapes);
    EXPECT_EQ((std::map<std::string, std::string>{{"t1", "sourceimages//wood.<UDIM>.png"}, {"t2", ""}}), view.textures);
    EXPECT_EQ("s.ma:13: warning: setAttr e.intermediateObject: expects one of yes, no, on, off, true, false, 1, 0\n",
              messages.joined());
}

// Every flag the application writes into these five commands, short and long, is split
// right and gives no warning.
TEST_F(ReaderTest, EveryFlagSeenInRealFilesIsKnown) {
    // Setting and reading back this note is how a row shows that its flags were split properly. A
    // flag taken with one value too many or too few would swallow the next flag or leave a stray
    // word in its place, and the attribute or its value would go astray.
    const std::string notesValue = "\tsetAttr \".nts\" -type \"string\" \"v\";\n";
    // Some flags take no value, such as -av, -uac or -m, and stand directly before another flag,
    // while values such as the -1 after -dv look like flags themselves. Both are places where a
    // wrong number of values in the reader's flag tables would show.
    const std::vector<std::pair<const char*, std::string>> rows{
        {"createNode", "createNode transform -n \"p\";\ncreateNode transform -s -n \"n\" -p \"p\";\n"
                       "\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n" + notesValue},
        {"createNode long", "createNode transform -name \"p\";\ncreateNode transform -shared -name \"n\" -parent \"|p\";\n"
                            "\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n" + notesValue},
        {"addAttr", "createNode transform -n \"n\";\n\taddAttr -ci true -h false -k false -r true -w true -s true -is false "
                    "-im true -m -uac -uaf -uap -ws false -at \"double\" -bt \"STBD\" -ct \"c\" -ct \"d\" -dv -1 -dcb 0 "
                    "-en \"a:b\" -max\n\t\t1 -min -10 -smx 10 -smn -10 -nc 3 -nn \"Notes\" -p \"parent\" -sn \"nts\" "
                    "-ln \"notes\" -dt \"string\";\n" + notesValue},
        {"addAttr long", "createNode transform -n \"n\";\n\taddAttr -cachedInternally true -hidden false -keyable false "
                         "-storable true -usedAsColor -attributeType \"float\" -dataType \"string\" -defaultValue 1 "
                         "-disconnectBehaviour 0 -enumName \"a:b\" -maxValue 1 -minValue 0 -softMaxValue 1 -softMinValue 0 "
                         "-numberOfChildren 3 -parent \"p\" -shortName \"nts\" -longName \"notes\";\n" + notesValue},
        {"setAttr", "createNode transform -n \"n\";\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                    "\tsetAttr -k on -l off -cb on -ca false -av -s 1 -ch 24 \".nts\" -type \"string\" \"v\";\n"},
        {"setAttr long", "createNode transform -n \"n\";\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                         "\tsetAttr -keyable on -lock off -channelBox on -alteredValue -size 1 -capacityHint 2 \".nts\" -type "
                         "\"string\" \"v\";\n"},
        {"select", "createNode transform -n \"n\";\nselect -ne :n;\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                   "select -noExpand :n;\n" + notesValue},
        {"file", "file -rdi 1 -ns \"a\" -dr 1 -rfn \"aRN\" -op \"v=0;\" -typ \"mayaAscii\" -shd \"displayLayers\" "
                 "-shd \"shadingNetworks\" \"a.ma\";\nfile -r -ns \"a\" -dr 1 -rfn \"aRN\" -op \"v=0;\" -typ \"mayaAscii\" \"a.ma\";\n"
                 "file -r -rpr \"old\" -dr 1 -rfn \"oldRN\" \"old.ma\";\n"
                 "createNode transform -n \"n\";\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n" + notesValue},
    };
    // This file has to exist: its reference has no -rdi record, and a plain file -r is loaded even
    // with -dr 1, so its absence would give a warning. The a.ma of the same row can stay unwritten
    // because its -rdi record with -dr 1 says that it is unloaded.
    writeFile("old.ma", MayaAsciiWriter().text());
    for (const auto& [label, statements] : rows) {
        SCOPED_TRACE(label);
        writeFile("s.ma", kHeader + statements + "// End of s.ma\n");
        // Messages are compared with an empty string for each row, so nothing from the row before
        // may be left.
        messages.clear();
        ASSERT_TRUE(open("s.ma")) << messages.joined();
        EXPECT_EQ("v", SceneView::current().notes.at("n"));
        EXPECT_EQ("", messages.joined());
    }
}

// A flag is known by its whole name only: one that begins another's, or that another
// begins, is its own flag or none.
TEST_F(ReaderTest, FlagsAreKnownByTheirWholeNames) {
    // Accepted without a warning are -ss, -s and -typ, each a flag in its own right; near misses
    // such as -sha, -nam or -parents are not taken as short forms of a longer flag. For setAttr
    // the place matters: the unknown -ke before the attribute's name skips the statement, while
    // the message for -ty behind the name says nothing of skipping. The last setAttr decides the
    // note, so "v" also shows that -typ works as the type flag.
    writeFile("s.ma", kHeader + "createNode transform -ss -n \"a\";\ncreateNode transform -s -n \"b\" -p \"a\";\n"
                                "createNode transform -nam \"c\";\ncreateNode transform -sha -n \"d\";\n"
                                "createNode transform -n \"e\" -parents \"a\";\ncreateNode transform -n \"f\" -sharedd;\n"
                                "select -n :a;\nselect -ad :a;\nselect -ne :a;\n\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                                "\tsetAttr -k on -ke on \".nts\" -type \"string\" \"x\";\n"
                                "\tsetAttr -typ \"string\" \".nts\" -ty \"string\" \"y\";\n"
                                "\tsetAttr -s 1 \".nts\" -typ \"string\" \"v\";\n" + kEnd);
    ASSERT_TRUE(open("s.ma"));
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "v"}}), SceneView::current().notes);
    EXPECT_EQ("s.ma:4: warning: createNode: unknown flag -nam\n"
              "s.ma:5: warning: createNode: unknown flag -sha\n"
              "s.ma:6: warning: createNode: unknown flag -parents\n"
              "s.ma:7: warning: createNode: unknown flag -sharedd\n"
              "s.ma:8: warning: select: unknown flag -n\n"
              "s.ma:9: warning: select: unknown flag -ad\n"
              "s.ma:12: warning: setAttr: unknown flag -ke; statement skipped\n"
              "s.ma:13: warning: setAttr: unknown flag -ty\n",
              messages.joined());
}

// The application ends every file with an end line: a file without one may be cut short.
// Renamed copies keep their old name behind it.
TEST_F(ReaderTest, FilesWithoutTheirEndLineAreReportedAndRead) {
    // The warning bears the number of the last line there is, here 4: the header, then createNode,
    // addAttr and setAttr. What was read before the cut is kept, as the note shows.
    writeFile("cut.ma", MayaAsciiWriter().node("transform", "a").notes("\\brief kept").cutText());
    ASSERT_TRUE(open("cut.ma"));
    EXPECT_EQ("cut.ma:4: warning: no end-of-file line; the file may be cut short\n", messages.joined());
    EXPECT_EQ("\\brief kept", SceneView::current().notes.at("a"));
    messages.clear();
    // The end line may name another file and may have blank lines after it: neither the name nor
    // the very last position is required.
    writeFile("renamed.ma", kHeader + "createNode transform -n \"a\";\n// End of original_v012.ma\n\n\n");
    ASSERT_TRUE(open("renamed.ma"));
    EXPECT_EQ("", messages.joined());
}

// Every reference, at every depth, loads as the opened file recorded it, whatever the
// referenced file says of its own references; what the record does not list, as that file
// says.
TEST_F(ReaderTest, NestedReferencesLoadAsTheOpenedFileRecordedThem) {
    // The middle file and the shot disagree on purpose about both nested references, so each
    // result can come from one record only. Had they agreed, the test could not tell whose word
    // was followed.
    writeFile("leaf.ma", MayaAsciiWriter().node("mesh", "leafShape").notes("\\brief leaf").text());
    writeFile("other.ma", MayaAsciiWriter().node("mesh", "otherShape").notes("\\brief other").text());
    // The middle file loads leaf and unloads other.
    writeFile("mid.ma", MayaAsciiWriter()
                            .referenceRecord(1, "leaf.ma", "leaf", "leafRN", false)
                            .referenceRecord(1, "other.ma", "other", "otherRN", true)
                            .reference("leaf.ma", "leaf", "leafRN")
                            .reference("other.ma", "other", "otherRN")
                            .node("transform", "midNode").notes("\\brief mid")
                            .text());
    // The shot unloads the middle file's leaf and loads its other; it does not list loose.
    writeFile("shot.ma", MayaAsciiWriter()
                             .referenceRecord(1, "mid.ma", "mid", "midRN", false)
                             .referenceRecord(2, "leaf.ma", "leaf", "mid:leafRN", true)
                             .referenceRecord(2, "other.ma", "other", "mid:otherRN", false)
                             .reference("mid.ma", "mid", "midRN")
                             .text());
    // The shot's depth 2 records name the nested references as seen from the shot, mid:leafRN and
    // mid:otherRN. By them leaf stays out although mid.ma loads it, and other comes in although
    // mid.ma unloads it.
    ASSERT_TRUE(open("shot.ma")) << messages.joined();
    EXPECT_EQ((std::map<std::string, std::string>{{"mid:midNode", "\\brief mid"}, {"mid:other:otherShape", "\\brief other"}}),
              SceneView::current().notes);
    // Opened by itself, mid.ma is the file whose records count, so the outcome turns round: leaf
    // is loaded and other is not.
    ASSERT_TRUE(open("mid.ma")) << messages.joined();
    EXPECT_EQ((std::map<std::string, std::string>{{"leaf:leafShape", "\\brief leaf"}, {"midNode", "\\brief mid"}}),
              SceneView::current().notes);
    EXPECT_EQ("", messages.joined());
}

// An invalid namespace costs only the reference that has it. The next reference to the same file
// is still loaded, and both stay in the list of references.
TEST_F(ReaderTest, ReferencesWithAnInvalidNamespaceAreNotLoaded) {
    writeFile("child.ma", MayaAsciiWriter().node("transform", "prop").notes("\\brief lost").text());
    writeFile("shot.ma", MayaAsciiWriter().reference("child.ma", "a-b", "abRN").reference("child.ma", "ok", "okRN").text());
    ASSERT_TRUE(open("shot.ma"));
    EXPECT_EQ("shot.ma:2: warning: reference \"child.ma\": invalid namespace \"a-b\" (letters, digits, '_' and ':' only); "
              "not loaded\n",
              messages.joined());
    const SceneView view = SceneView::current();
    EXPECT_EQ((std::vector<std::string>{"child.ma", "child.ma"}), view.references);
    EXPECT_EQ((std::map<std::string, std::string>{{"ok:prop", "\\brief lost"}}), view.notes);
}

// Strings the scene keeps come out as UTF-8, from the code page the file declares or, where it
// declares none, from UTF-8 when all its strings are that and code page 1252 otherwise.
struct CodePageCase {
    const char* label;
    const char* codeset;  // nullptr: no declaration
    std::string notes;    // as the file's bytes
    std::string texture;
    // What the scene must hold in UTF-8. It is compared byte for byte, so the rows spell the bytes
    // out as escapes.
    std::string expectedNotes;
    std::string expectedTexture;
    std::string messages;
    std::string notesBefore = {};  // what the notes were set to before, when set twice
};

TEST_F(ReaderTest, StringsAreReadInTheirCodePage) {
    const std::vector<CodePageCase> cases{
        {"Windows1252", "1252", "caf\xe9 \x96 na\xefve", "tex/\xe9t\xe9.png", "caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve",
         "tex/\xC3\xA9t\xC3\xA9.png", ""},
        {"Utf8", "UTF-8", "\xE6\x97\xA5\xE6\x9C\xAC", "\xD1\x8F.png", "\xE6\x97\xA5\xE6\x9C\xAC", "\xD1\x8F.png", ""},
        // 0x5C ends the cp932 character; the file escapes it, as the application writes it.
        {"ShiftJis", "932", "\x83\x5c \x93\xfa\x96\x7b", "\x83\x5c.png", "\xE3\x82\xBD \xE6\x97\xA5\xE6\x9C\xAC",
         "\xE3\x82\xBD.png", ""},
        {"Cyrillic", "1251", "\xcf\xf0\xe8\xe2\xe5\xf2", "a.png",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "a.png", ""},
        {"UndeclaredUtf8", nullptr, "\xE2\x80\x93 ok", "\xC3\xA9.png", "\xE2\x80\x93 ok", "\xC3\xA9.png", ""},
        {"UndeclaredOtherBytes", nullptr, "\xE2\x80\x93 ok", "\xe9.png", "\xC3\xA2\xE2\x82\xAC\xE2\x80\x9C ok",
         "\xC3\xA9.png", ""},
        {"UnknownCodePage", "X-NOPE", "\xe9t\xe9", "a.png", "\xC3\xA9t\xC3\xA9", "a.png",
         "s.ma:2: warning: unknown code page \"X-NOPE\"; the file's strings are read as UTF-8, or as code page 1252 where "
         "they are not valid UTF-8\n"},
        {"InvalidBytesWarnOnce", "1252", "a\x81" "b", "\x8d.png", "a\xEF\xBF\xBD" "b", "\xEF\xBF\xBD.png",
         "s.ma:5: warning: bytes not valid in code page 1252 replaced by U+FFFD\n"},
        // Only the value kept decides: the bytes it replaced are gone.
        {"UndeclaredOtherBytesSetAgainAsUtf8", nullptr, "\xE2\x80\x93 ok", "a.png", "\xE2\x80\x93 ok", "a.png", "", "\xe9"},
        {"UndeclaredUtf8SetAgainAsOtherBytes", nullptr, "\xe9", "a.png", "\xC3\xA9", "a.png", "", "\xE2\x80\x93 ok"},
    };
    for (const CodePageCase& row : cases) {
        SCOPED_TRACE(row.label);
        MayaAsciiWriter file;
        if (row.codeset) file.raw(std::string("//Codeset: ") + row.codeset + "\n");
        file.node("transform", "n").notes(row.notesBefore.empty() ? row.notes : row.notesBefore);
        // Must follow directly on the notes: setString writes for the node begun last, so after
        // the file node below it would no longer reach n. The second value replaces the first in
        // the scene.
        if (!row.notesBefore.empty()) file.setString("nts", row.notes);
        file.node("file", "t").setString("ftn", row.texture);
        writeFile("s.ma", file.text());
        messages.clear();
        ASSERT_TRUE(open("s.ma")) << messages.joined();
        const SceneView view = SceneView::current();
        EXPECT_EQ(row.expectedNotes, view.notes.at("n"));
        EXPECT_EQ(row.expectedTexture, view.textures.at("t"));
        EXPECT_EQ(row.messages, messages.joined());
    }
}

// A reference path is converted like every other string, in the file that names it.
TEST_F(ReaderTest, ReferencePathsAreReadInTheirCodePage) {
    // The two files declare different code pages to show that neither passes its own on. In the
    // shot E9 becomes C3 A9, which is how the file is named on disk, so the reference is found
    // only after conversion. In the referenced file CF is read as 1251 and becomes D0 9F; under
    // the shot's 1252 it would be C3 8F.
    writeFile("props/caf\xC3\xA9.ma", MayaAsciiWriter().raw("//Codeset: 1251\n").node("transform", "cup").notes("\xcf").text());
    writeFile("shot.ma", MayaAsciiWriter().raw("//Codeset: 1252\n").reference("props/caf\xe9.ma", "cafe", "cafeRN").text());
    ASSERT_TRUE(open("shot.ma")) << messages.joined();
    const SceneView view = SceneView::current();
    EXPECT_EQ((std::vector<std::string>{"props/caf\xC3\xA9.ma"}), view.references);
    EXPECT_EQ("\xD0\x9F", view.notes.at("cafe:cup"));
    EXPECT_EQ("", messages.joined());
}

// Whether the platform's converter takes bytes as UTF-8 without replacing any.
bool converterTakesAsUtf8(const std::string& bytes) {
    const iconv_t converter = iconv_open("UTF-8", "UTF-8");
    // iconv takes its input through a pointer to non-const char, so it is given a copy.
    std::string in = bytes;
    // The room is larger than the result can get. A full buffer also makes iconv return -1 and
    // would pass for invalid input.
    std::string out(bytes.size() * 3 + 8, '\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    // iconv returns -1 for an invalid sequence and for one that breaks off at the end. The check
    // of fromLeft adds that nothing was left unread.
    const bool taken = iconv(converter, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1) && fromLeft == 0;
    iconv_close(converter);
    return taken;
}

// Text outside ASCII is told UTF-8 or not as the converter tells it: every lead byte beside
// the second bytes at the edges of the well-formed ranges, whole, cut short and cut by a
// byte that does not continue it, in a file that declares UTF-8 (kept as it is or replaced)
// and in one that declares nothing (kept, or every string read as code page 1252).
TEST_F(ReaderTest, Utf8IsToldAsTheConverterTellsIt) {
    // Gives 128 lead bytes * 8 second bytes * 5 endings = 5120 sequences, most of them malformed.
    std::vector<std::string> sequences;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        // The edges come from the narrower ranges some leads demand: E0 needs A0 to BF behind it,
        // ED 80 to 9F, F0 90 to BF and F4 80 to 8F. 7F and C0 lie just outside the continuation
        // bytes 80 to BF.
        for (int second : {0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0}) {
            // The braces make a string of these two characters. Parentheses would choose the
            // constructor that takes a count and a character.
            const std::string start{static_cast<char>(lead), static_cast<char>(second)};
            // What completes one lead breaks another. Behind E2 80 the ending 80 makes a whole
            // character and no ending a cut one, while BF BF leaves a byte too many. Behind F0 90
            // the same BF BF completes a character of four bytes.
            for (const std::string& rest : {std::string(), std::string("\x80"), std::string("\xBF\xBF"), std::string("\x80\x41"),
                                            std::string("\x7F\x80")}) {
                sequences.push_back(start + rest);
            }
        }
    }
    MayaAsciiWriter declared;
    declared.raw("//Codeset: UTF-8\n");
    // The letters around the sequence put it inside a string, so one that is cut short is followed
    // by z, a byte that cannot continue it. The index in the node name leads back to the sequence.
    for (std::size_t i = 0; i < sequences.size(); ++i) declared.node("transform", "n" + std::to_string(i)).notes("a" + sequences[i] + "z");
    writeFile("declared.ma", declared.text());
    ASSERT_TRUE(open("declared.ma")) << messages.joined();
    const SceneView view = SceneView::current();
    std::size_t taken = 0;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        const std::string notes = "a" + sequences[i] + "z";
        const bool utf8 = converterTakesAsUtf8(notes);
        taken += utf8 ? 1 : 0;
        // Invalid bytes are replaced in a file that declares UTF-8, so the note equals what was
        // written exactly when the reader took it as valid. That verdict must match the
        // converter's in both directions.
        EXPECT_EQ(utf8, view.notes.at("n" + std::to_string(i)) == notes) << testing::PrintToString(notes);
    }
    // Guards the comparison itself: a converter that took nothing or everything could agree with a
    // reader that errs the same way. The well-formed ranges let 384 of the 5120 through, so both
    // bounds leave room.
    EXPECT_GT(taken, 100u);
    EXPECT_LT(taken, sequences.size() - 100);
    // Undeclared: one file a sequence, since one string not UTF-8 makes every string 1252.
    for (std::size_t i = 0; i < sequences.size(); i += 7) {
        const std::string notes = "a" + sequences[i] + "z";
        // Node m is the probe. Its C3 A9 stays as it is when the file is taken as UTF-8 and
        // becomes C3 83 C2 A9 when the sequence in n turns the whole file into code page 1252.
        writeFile("undeclared.ma", MayaAsciiWriter().node("transform", "n").notes(notes).node("transform", "m").notes("\xC3\xA9").text());
        ASSERT_TRUE(open("undeclared.ma")) << messages.joined();
        const bool utf8 = converterTakesAsUtf8(notes);
        EXPECT_EQ(utf8, SceneView::current().notes.at("m") == "\xC3\xA9") << testing::PrintToString(notes);
    }
}

// One file that is broken or refers to something broken. With empty content the row uses what the
// test has prepared at that path, or nothing at all for the missing file.
struct BadFileCase {
    const char* label;
    std::string path;
    std::string content;  // not written when empty and the case says so
    // Also decides whether the end line is added to the content: see the loop over the cases.
    bool opens;
    std::string messages;
};

TEST_F(ReaderTest, BadFilesGiveTheirMessage) {
    fs::create_directories("folder.ma");
    // Used twice: opened directly it is an error, reached through a reference the same text comes
    // as a warning, followed by one from the file that refers to it.
    writeFile("empty.ma", "");
    writeFile("cycle_a.ma", MayaAsciiWriter().reference("cycle_b.ma", "b", "bRN").text());
    writeFile("cycle_b.ma", MayaAsciiWriter().reference("cycle_a.ma", "a", "aRN").text());
    fs::create_directories("refdir.ma");
    // The literal is split because E is a hex digit: written in one piece, \x7fE would be a single
    // escape.
    std::string garbage = "\x7f" "ELF\x02\x01\x01";
    // 37 is odd, so i * 37 modulo 256 takes every byte value once in each 256 steps, zero bytes,
    // quotes and line ends among them.
    for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 37) % 256);
    const std::vector<BadFileCase> cases{
        {"Missing", "missing.ma", "", false, "missing.ma: error: cannot open: No such file or directory\n"},
        {"Empty", "empty.ma", "", false, "empty.ma:1: error: the file is empty; not a Maya ASCII scene file\n"},
        {"NotAScene", "plain.ma", "createNode transform -n \"a\";\n", false,
         "plain.ma:1: error: not a Maya ASCII scene file (it does not start with \"//Maya ASCII\")\n"},
        {"BinaryGarbage", "garbage.ma", garbage, false,
         "garbage.ma:1: error: not a Maya ASCII scene file (it does not start with \"//Maya ASCII\")\n"},
        {"Folder", "folder.ma", "", false, "folder.ma: error: not a regular file\n"},
        {"EndsInsideString", "cut.ma", kHeader + "createNode transform -n \"a\";\n\tsetAttr \".nts\" -type \"string\" \"abc\n\n", false,
         "cut.ma:3: error: file ends inside a string\n"},
        {"EndsInsideStatement", "cut2.ma", kHeader + "createNode transform\n\t-n \"a\"\n", false, "cut2.ma:2: error: file ends inside a statement\n"},
        {"EndsInsideConcatenation", "cut3.ma", kHeader + "setAttr \".b\" -type \"string\" ( \"a\" + ", false, "cut3.ma:2: error: file ends inside a statement\n"},
        {"ReferenceCycle", "cycle_a.ma", "", true,
         "cycle_b.ma:2: warning: reference cycle: \"cycle_a.ma\" is already being read; not loaded\n"},
        {"ReferenceToAFolder", "refs_dir.ma", kHeader + "file -r -ns \"d\" -dr 1 -rfn \"dRN\" \"refdir.ma\";\n", true,
         "refs_dir.ma:2: warning: referenced file \"refdir.ma\" is not a regular file; not loaded\n"},
        {"ReferenceThatCannotBeRead", "refs_bad.ma", kHeader + "file -r -ns \"d\" -dr 1 -rfn \"dRN\" \"empty.ma\";\n", true,
         "empty.ma:1: warning: the file is empty; not a Maya ASCII scene file\n"
         "refs_bad.ma:2: warning: cannot read referenced file \"empty.ma\" completely\n"},
    };
    for (const BadFileCase& row : cases) {
        SCOPED_TRACE(row.label);
        // Rows that open get the end line, or they would also warn of a file cut short. Rows that
        // fail are written as they are, since an end line behind an unfinished string or statement
        // would become part of what is tested.
        if (!row.content.empty()) writeFile(row.path, row.opens ? row.content + kEnd : row.content);
        EXPECT_EQ(row.opens, open(row.path));
        EXPECT_EQ(row.messages, messages.joined());
    }
}

// Calls the reader directly instead of through open(), because each row needs limits of its own.
// Budgets on size, such as strings, nodes and kept bytes, end the read as a failure. Budgets on
// references, arguments and warnings drop only what goes beyond them, and the scene still opens.
TEST_F(ReaderTest, BudgetsStopHostileFiles) {
    struct Case {
        const char* label;
        std::string content;
        host::SceneFileLimits limits;
        bool opens;
        // A warning begins with "warning: " here and an error with its file name, so the text also
        // pins the severity.
        std::string messages;
    };
    host::Scene defaults;
    defaults.addDefaultNodes();
    // Ten bytes just fit the word createNode, while transform12 and 12345678901 have eleven. A
    // concatenation is measured as joined: 6 + 5 = 11, though neither part is too long.
    const auto tight = limitsWith(&host::SceneFileLimits::maxStringBytes, std::size_t(10));
    const auto fewNodes = limitsWith(&host::SceneFileLimits::maxNodes, defaults.nodeCount() + 2);
    const auto shallow = limitsWith(&host::SceneFileLimits::maxReferenceDepth, 1u);
    const auto fewKeptBytes = limitsWith(&host::SceneFileLimits::maxKeptBytes, std::uint64_t(100));
    // Counts loads, not different files: the row that uses it refers to leaf.ma twice, and the
    // second reference is refused.
    const auto fewFiles = limitsWith(&host::SceneFileLimits::maxReferenceFiles, 1u);
    // With three warnings and room for one, the first is shown and the other two are summed up in
    // a closing line.
    const auto fewWarnings = limitsWith(&host::SceneFileLimits::maxWarningsPerFile, 1u);

    writeFile("leaf.ma", kHeader + "createNode transform -n \"leaf\";\n" + kEnd);
    writeFile("middle.ma", kHeader + "file -r -ns \"leaf\" -dr 1 -rfn \"leafRN\" \"leaf.ma\";\n" + kEnd);
    const std::string threeNodes = kHeader + "createNode transform -n \"a\";\ncreateNode transform -n \"b\";\ncreateNode transform -n \"c\";\n";
    const std::vector<Case> cases{
        {"LongString", kHeader + "fileInfo \"k\"\n \"12345678901\";\n", tight, false, "budget.ma:3: a string is longer than 10 bytes\n"},
        {"LongWord", kHeader + "createNode transform12 -n \"a\";\n", tight, false, "budget.ma:2: a word is longer than 10 bytes\n"},
        {"LongConcatenation", kHeader + kNoted + "setAttr \".nts\" -type \"string\" ( \"123456\" + \"78901\" );\n", tight,
         false, "budget.ma:4: a string is longer than 10 bytes\n"},
        {"TooManyNodes", threeNodes, fewNodes, false, "budget.ma:4: scene has more than " + std::to_string(fewNodes.maxNodes) + " nodes\n"},
        {"DeepReference", kHeader + "file -r -ns \"m\" -dr 1 -rfn \"mRN\" \"middle.ma\";\n", shallow, true,
         "warning: middle.ma:2: reference \"leaf.ma\" is nested deeper than 1 levels; not loaded\n"},
        {"TooManyReferenceFiles", kHeader + "file -r -ns \"a\" -dr 1 -rfn \"aRN\" \"leaf.ma\";\nfile -r -ns \"b\" -dr 1 -rfn \"bRN\" \"leaf.ma\";\n",
         fewFiles, true, "warning: budget.ma:3: more than 1 referenced files; \"leaf.ma\" not loaded\n"},
        {"StatementWithTooManyArguments", kHeader + "createNode transform -n \"a\"" + [] {
             // Builds 10,000 flags, each one known to createNode, so the length of the statement
             // is the only thing to complain about. The default limits apply, and reading goes on
             // with the statement after it.
             std::string flags;
             for (int i = 0; i < 5000; ++i) flags += " -s -ss";
             return flags;
         }() + ";\ncreateNode transform -n \"b\";\n",
         host::SceneFileLimits{}, true, "warning: budget.ma:2: createNode: statement too long; statement skipped\n"},
        {"ManyWarnings", kHeader + "createNode transform;\ncreateNode transform;\ncreateNode transform;\n", fewWarnings, true,
         "warning: budget.ma:2: createNode: needs a name (-n)\nwarning: budget.ma: 2 more warnings not shown\n"},
        {"KeptBytes", kHeader + kNoted + "\tsetAttr \".nts\" -type \"string\" \"" + std::string(200, 'x') + "\";\n", fewKeptBytes,
         false, "budget.ma:4: scene keeps more than " + std::to_string(fewKeptBytes.maxKeptBytes) + " bytes of names and strings\n"},
        // Charged as kept, after conversion: 40 bytes invalid in code page 1252 are 120, declared
        // or decided at the end of an undeclared file.
        {"KeptBytesAfterConversion", kHeader + "//Codeset: 1252\n" + kNoted + "\tsetAttr \".nts\" -type \"string\" \"" +
             std::string(40, '\x81') + "\";\n", fewKeptBytes, false,
         "warning: budget.ma:5: bytes not valid in code page 1252 replaced by U+FFFD\n"
         "budget.ma:5: scene keeps more than " + std::to_string(fewKeptBytes.maxKeptBytes) + " bytes of names and strings\n"},
        {"KeptBytesAfterConversionAtTheEnd", kHeader + kNoted + "\tsetAttr \".nts\" -type \"string\" \"" +
             std::string(40, '\x81') + "\";\n", fewKeptBytes, false,
         "warning: budget.ma:4: bytes not valid in code page 1252 replaced by U+FFFD\n"
         "budget.ma:4: scene keeps more than " + std::to_string(fewKeptBytes.maxKeptBytes) + " bytes of names and strings\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        writeFile("budget.ma", row.content + kEnd);
        // Scene and diagnostics are new for each row, so nodes, kept bytes and messages start from
        // nothing.
        host::Scene scene;
        host::Diagnostics diagnostics;
        EXPECT_EQ(row.opens, host::readMayaAscii({"budget.ma", nullptr, row.limits}, scene, diagnostics));
        std::string text;
        for (const auto& diagnostic : diagnostics) {
            text += (diagnostic.severity == host::Severity::Warning ? "warning: " : "") + host::rendered(diagnostic) + "\n";
        }
        EXPECT_EQ(row.messages, text);
    }
}

// Pins both sides of the limit: 16 << 20 = 16,777,216 bytes are read whole, one byte more fails
// the file. The default is checked by value first, so a changed limit shows as such. The message
// gives round sizes in MiB, where the small limit above is given in bytes.
TEST_F(ReaderTest, SixteenMebibyteStringsAreTheLimit) {
    const std::size_t limit = host::SceneFileLimits{}.maxStringBytes;
    EXPECT_EQ(std::size_t(16) << 20, limit);
    writeFile("big.ma", kHeader + kNoted + "\tsetAttr \".nts\" -type \"string\" \"" + std::string(limit, 'x') + "\";\n" + kEnd);
    EXPECT_TRUE(open("big.ma"));
    EXPECT_EQ(limit, SceneView::current().notes.at("n").size());
    writeFile("big.ma", kHeader + kNoted + "\tsetAttr \".nts\" -type \"string\" \"" + std::string(limit + 1, 'x') + "\";\n");
    EXPECT_FALSE(open("big.ma"));
    EXPECT_EQ("big.ma:4: error: a string is longer than 16 MiB\n", messages.joined());
}

// A string whose escapes and closing quote fall at each place around the read buffer's end
// (the first mebibyte), in a statement kept and in one skipped unread, is read whole: one of
// short runs between its escapes, and one of runs long enough to be searched another way,
// cut by the buffer's end at every fifth place.
TEST_F(ReaderTest, StringsAcrossTheReadBufferAreWhole) {
    // Long enough for the runs that the reader searches in another way than short ones, as the
    // comment above says. Shortening it could leave that path untested.
    const std::string longRun(200, 'y');
    // Each entry has the value as the file holds it, with quotes and escapes, then the text it
    // stands for, then how far the position moves between two files.
    const struct {
        std::string value;
        std::string text;
        std::size_t step;
    } strings[] = {{"\"a\\\"b\\\\c\\nd\\\\\"", "a\"b\\c\nd\\", 1},
                   {"\"" + longRun + "\\n" + longRun + "\\\"" + longRun + "\"", longRun + "\n" + longRun + "\"" + longRun, 5}};
    const std::string kept = "\tsetAttr \".nts\" -type \"string\" ";
    const std::string skipped = "\tsetAttr \".other\" -type \"string\" ";
    for (const auto& string : strings) {
        for (const std::string* prefix : {&kept, &skipped}) {
            // At shift 1 only the opening quote lies before the buffer's end, and at size + 1 the
            // value and its semicolon both do, so the end falls at places throughout the value.
            // The short value has 14 bytes and gives 15 files per prefix; the long one has 606 and
            // gives 122 with its step of 5.
            for (std::size_t shift = 1; shift <= string.value.size() + 1; shift += string.step) {
                SCOPED_TRACE(std::to_string(shift) + (prefix == &kept ? " kept" : " skipped"));
                // The comment pads the file so that the value starts shift bytes before the buffer's end.
                const std::size_t padding = (std::size_t(1) << 20) - shift - kNoted.size() - kHeader.size() - 3 - prefix->size();
                // After a skipped one, a kept copy shows where the skip ended.
                const std::string after = prefix == &kept ? "" : kept + string.value + ";\n";
                // The 3 taken off in the padding stands for the two slashes and the line end of
                // this comment line. A change to what comes before the value has to go into that
                // sum too, or the value moves away from the buffer's end and the test passes
                // without testing it.
                writeFile("edge.ma", kHeader + kNoted + "//" + std::string(padding, 'x') + "\n" + *prefix + string.value + ";\n" + after + kEnd);
                ASSERT_TRUE(open("edge.ma")) << messages.joined();
                EXPECT_EQ("", messages.joined());
                EXPECT_EQ(string.text, SceneView::current().notes.at("n"));
            }
        }
    }
}

// Sets the counterpart to the budgets: 200,000 numbers in one statement on one line are no
// statement too long, because the values of an attribute the scene does not keep are passed over,
// and 100,000 nodes lie within the default limit.
TEST_F(ReaderTest, LongLinesAndManyNodesAreOrdinary) {
    std::string body = kHeader + "createNode mesh -n \"m\";\n\tsetAttr -s 100000 \".vt[0:99999]\"";
    for (int i = 0; i < 100000; ++i) body += " -0.25 1.5";
    body += ";\n";
    for (int i = 0; i < 100000; ++i) body += "createNode transform -n \"t" + std::to_string(i) + "\";\n";
    writeFile("large.ma", body + kEnd);
    ASSERT_TRUE(open("large.ma")) << messages.joined();
    // The 4 are the transforms that the scene holds besides those of the file, so the rest must be
    // exactly the 100,000 created here.
    EXPECT_EQ(100000, SceneView::current().count("transform") - 4);
}

// Every cut of a real scene either opens or fails with a message; none crashes or hangs.
TEST_F(SampleReaderTest, CutScenesFailCleanly) {
    for (const char* sample : {"iimachines__Maya2glTF__CameraCalibration1.ma", "patwooky__fpsr__fpsr_algorithms.ma"}) {
        const std::string whole = readFile(kSampleScenes / sample);
        // The + 1 keeps the step above zero and the number of cuts at 97 or fewer: 9700 bytes give
        // a step of 101 and cuts at 0, 101 and so on up to 9696. The first cut is the empty file.
        for (std::size_t cut = 0; cut < whole.size(); cut += whole.size() / 97 + 1) {
            writeFile("cut.ma", whole.substr(0, cut));
            // Opening is a valid outcome too, as a cut between two statements leaves a file that
            // only lacks its end line.
            if (!open("cut.ma")) {
                // Has to be an ASSERT: back() on the next line must not be called on an empty
                // list.
                ASSERT_FALSE(messages.all().empty()) << sample << " cut at " << cut;
                // Warnings may come first, so only the last message is looked at. It must begin
                // with the name of the file that was opened, which tells the user which one
                // failed.
                EXPECT_EQ(0u, messages.all().back().find("cut.ma:")) << messages.all().back();
            }
        }
    }
}

}  // namespace
