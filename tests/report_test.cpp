// The run's JSON report and -check, through the real host program: what is looked up on disk
// and how, the warnings and the status, and whole reports checked against the schema.

#include "MayaAsciiWriter.h"
#include "MayaBinaryWriter.h"
#include "TestSupport.h"
#include "TelvorinVersion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace testing_support;
using scenewriter::MayaAsciiWriter;

const fs::path kSchema = fs::path(TELVORIN_SOURCE_DIR) / "docs" / "report.schema.json";

// The program without its progress and summary: these tests are about the command's own messages.
ProgramResult telvorin(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "-q");
    return runProgram(TELVORIN_PROGRAM_PATH, arguments);
}

class Report : public ::testing::Test {
protected:
    // A text of the run with the scratch folder shown as ROOT, as the expected files have it.
    std::string rooted(const std::string& text) const {
        return rootShown(text, folder.path());
    }
    // The report at path is valid by the schema.
    void validateReport(const fs::path& path) const {
        const ProgramResult validation = runProgram(PYTHON3_PATH, {VALIDATE_REPORT_PATH, kSchema.string(), path.string()});
        EXPECT_EQ(0, validation.exitStatus) << validation.standardError;
    }
    // The report at path is valid by the schema, and, with the scratch folder as ROOT and the
    // version as VERSION, the expected file of that name.
    void expectReport(const fs::path& path, const std::string& expectedName) {
        // Written piece by piece, laid out as the library lays out the whole.
        const std::string text = readFile(path);
        EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text);
        validateReport(path);
        expectFile(path, expectedName);
    }
    // The file at path, with the scratch folder as ROOT and the version as VERSION, is the
    // expected file of that name.
    void expectFile(const fs::path& path, const std::string& expectedName) {
        fs::create_directories("compared");
        writeFile("compared" / fs::path(expectedName),
                  replaced(rooted(readFile(path)), "\"version\": \"" TELVORIN_VERSION "\"", "\"version\": \"VERSION\""));
        const fs::path expected = fs::path(TELVORIN_SOURCE_DIR) / "tests" / "expected" / "reports";
        if (std::getenv("TELVORIN_BLESS")) {
            // Only this file is blessed: the folder holds the other tests' reports too.
            fs::create_directories(expected);
            fs::copy_file("compared" / fs::path(expectedName), expected / expectedName, fs::copy_options::overwrite_existing);
        }
        EXPECT_EQ(readFile(expected / expectedName), readFile("compared" / fs::path(expectedName))) << expectedName;
    }
    ScratchFolder folder;
};

TEST_F(Report, DemoPassesTheCheckAndItsReportIsTheExpectedOne) {
    copyExamples(folder.path());
    const ProgramResult run = telvorin({"-od", "site/", "-check", "-json", "site/report.json", "-f", "examples/ship.ma",
                                        "-f", "examples/crate.ma", "-f", "examples/dock.mb"});
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ("", run.standardOutput + run.standardError);
    expectReport("site/report.json", "demo.json");
}

// A scene that cannot be opened, a page that cannot be written (a folder stands at its
// path), a scene with findings, and a path that is no scene: without -check the findings are
// listed but not shown, and the failures fail the run as they always have.
TEST_F(Report, FailuresAndFindingsAreListed) {
    copyExamples(folder.path());
    fs::copy(fs::path(TELVORIN_SOURCE_DIR) / "tests" / "data" / "findings", "findings");
    fs::create_directories("site/ship.ma.html_sail.html");
    const ProgramResult run = telvorin({"-od", "site/", "-json", "report.json", "-f", "examples/ship.ma", "-f",
                                        "missing.ma", "-f", "notes.txt", "-f", "findings/pier.ma"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("ERROR writing site/ship.ma.html_sail.html: Is a directory\n"
              "missing.ma: error: cannot open: No such file or directory\n"
              "ERROR opening scene file missing.ma\n",
              run.standardError);
    expectReport("report.json", "failures.json");
}

// The same run checked, as SARIF and JUnit: the expected files, read by the real consumers of
// each (junitparser, as test dashboards read JUnit; the SARIF Multitool's validate, where
// TELVORIN_SARIF_MULTITOOL names it), with the report's counts.
TEST_F(Report, SarifAndJUnitAreReadByTheirConsumers) {
    copyExamples(folder.path());
    fs::copy(fs::path(TELVORIN_SOURCE_DIR) / "tests" / "data" / "findings", "findings");
    fs::create_directories("site/ship.ma.html_sail.html");
    const ProgramResult run = telvorin({"-od", "site/", "--check", "--json", "report.json", "--sarif", "report.sarif", "--junit",
                                        "report.xml", "-f", "examples/ship.ma", "-f", "missing.ma", "-f", "findings/pier.ma"});
    EXPECT_EQ(1, run.exitStatus);
    expectFile("report.sarif", "failures.sarif");
    expectFile("report.xml", "failures.xml");
    const nlohmann::json report = nlohmann::json::parse(readFile("report.json"));

    const ProgramResult junit = runProgram(PYTHON3_PATH, {VALIDATE_JUNIT_PATH, "report.xml"});
    ASSERT_EQ(0, junit.exitStatus) << junit.standardError;
    const nlohmann::json read = nlohmann::json::parse(junit.standardOutput);
    std::size_t failing = 0;
    for (const nlohmann::json& finding : report["findings"]) failing += finding["severity"] != "note" && finding["kind"] != "scene-not-opened" && finding["kind"] != "page-not-written" ? 1 : 0;
    EXPECT_EQ(report["counts"]["scenes"], read["tests"]);
    // The scene not opened, and the scene whose page could not be written.
    EXPECT_EQ(2, read["errors"]);
    EXPECT_EQ(1, read["failures"]);
    std::size_t failures = 0;
    for (const nlohmann::json& testCase : read["cases"]) {
        for (const nlohmann::json& type : testCase[1]) failures += type != "scene-not-opened" && type != "page-not-written" ? 1 : 0;
    }
    EXPECT_EQ(failing, failures);

    const char* multitool = std::getenv("TELVORIN_SARIF_MULTITOOL");
    if (!multitool || !*multitool) GTEST_SKIP() << "TELVORIN_SARIF_MULTITOOL is not set: the SARIF file is not validated";
    const ProgramResult validated = runProgram(multitool, {"validate", "report.sarif", "--output", "validation.sarif"});
    ASSERT_EQ(0, validated.exitStatus) << validated.standardOutput << validated.standardError;
    const nlohmann::json validation = nlohmann::json::parse(readFile("validation.sarif"));
    std::set<std::string> rules;
    for (const nlohmann::json& result : validation["runs"][0]["results"]) {
        EXPECT_NE("error", result.value("level", "warning")) << result.dump();
        rules.insert(result["ruleId"].get<std::string>());
    }
    // The ones the README explains: no home page for the tool, and no region for a finding
    // of a whole file, which a line would be a guess for.
    for (const std::string& rule : rules) EXPECT_TRUE(rule == "SARIF2005" || rule == "SARIF2017") << rule;
    EXPECT_EQ(report["findings"].size(), nlohmann::json::parse(readFile("report.sarif"))["runs"][0]["results"].size());
}

// Every kind of file a node loads, as real files set it. Binary files name plug-in types in
// their header's plug-in table; the binary ids of the built-in image plane and audio types
// are not known.
struct DependencyKind {
    const char* type;
    const char* attribute;  // as files write it
    const char* kind;
    bool pluginType;
};
const DependencyKind kDependencyKinds[] = {
    {"imagePlane", "imn", "image plane", false}, {"audio", "f", "audio", false},
    {"gpuCache", "cfn", "cache", true},          {"AlembicNode", "fn", "cache", true},
    {"aiImage", "filename", "texture", true},    {"aiStandIn", "dso", "stand-in", true},
    {"aiVolume", "filename", "volume", true},    {"mayaUsdProxyShape", "fp", "USD stage", true},
    {"PxrTexture", "filename", "texture", true}};

// The node of a kind in the scenes below, and the file it loads.
std::string dependencyNode(const DependencyKind& kind) { return std::string(kind.type) + "1"; }
std::string dependencyFile(const DependencyKind& kind) { return "deps/" + dependencyNode(kind) + ".dat"; }

// What the check shows for a kind's file when it is missing, ROOT for the scratch folder.
std::string missingFileWarning(const std::string& scene, const DependencyKind& kind) {
    return scene + ": warning: " + kind.kind + " \"" + dependencyFile(kind) + "\" of node \"" + dependencyNode(kind) +
           "\" not found (looked for ROOT/" + dependencyFile(kind) + ", ROOT/" + dependencyNode(kind) + ".dat)\n";
}

// Each kind is listed in the report and on the scene page, and each missing one (every
// second) fails the check, named by its kind, and is marked missing on the page.
TEST_F(Report, EveryKindOfFileANodeLoadsIsListedAndChecked) {
    MayaAsciiWriter scene;
    std::string warnings;
    std::string otherFiles = "<h2>Other Files</h2>\n<PRE>\n";
    bool present = true;
    for (const DependencyKind& kind : kDependencyKinds) {
        scene.node(kind.type, dependencyNode(kind)).setString(kind.attribute, dependencyFile(kind));
        if (present) {
            writeFile(dependencyFile(kind), "");
        } else {
            warnings += missingFileWarning("s.ma", kind);
        }
        otherFiles += "    <b>" + dependencyNode(kind) + ":</b>   <i>" + dependencyFile(kind) + "</i>   (" + kind.kind + ")" +
                      (present ? "" : "   <b>(missing)</b>") + "\n";
        present = !present;
    }
    writeFile("s.ma", scene.text());
    const ProgramResult run = telvorin({"-od", "site/", "-check", "-json", "report.json", "-f", "s.ma"});
    EXPECT_EQ(3, run.exitStatus);
    EXPECT_EQ(warnings, rootShown(run.standardError, folder.path()));
    EXPECT_NE(std::string::npos, readFile("site/s.ma.html").find(otherFiles + "</PRE>\n")) << readFile("site/s.ma.html");
    const nlohmann::json report = nlohmann::json::parse(readFile("report.json"));
    const nlohmann::json& files = report["scenes"][0]["files"];
    ASSERT_EQ(std::size(kDependencyKinds), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(kDependencyKinds[i].type, files[i]["type"]);
        EXPECT_EQ(kDependencyKinds[i].kind, files[i]["kind"]);
        EXPECT_EQ(i % 2 == 0, files[i]["exists"]) << kDependencyKinds[i].type;
    }
    std::size_t missingFiles = 0;
    for (const nlohmann::json& finding : report["findings"]) {
        if (finding["kind"] != "missing-file") continue;
        ++missingFiles;
        // Each node is two lines after the header's, its value set on the second.
        std::size_t kind = 0;
        while (dependencyNode(kDependencyKinds[kind]) != finding["node"]) ++kind;
        EXPECT_EQ(3 + 2 * kind, finding["line"]) << finding.dump();
        EXPECT_TRUE(finding["offset"].is_null());
    }
    EXPECT_EQ(4u, missingFiles);
    validateReport("report.json");
}

// The same for a binary file, for the plug-in types its header names.
TEST_F(Report, EveryKindOfFileAPluginNodeLoadsInABinaryFile) {
    std::vector<DependencyKind> kinds;
    for (const DependencyKind& kind : kDependencyKinds) {
        if (kind.pluginType) kinds.push_back(kind);
    }
    std::vector<std::pair<std::string, std::uint32_t>> types;
    for (std::uint32_t i = 0; i < kinds.size(); ++i) types.emplace_back(kinds[i].type, 0x00116000 + i);
    scenewriter::MayaBinaryWriter scene(scenewriter::MayaBinaryWriter::Variant::Iff64);
    scene.pluginRequirement("deps", "1.0", types);
    std::string warnings;
    for (std::uint32_t i = 0; i < kinds.size(); ++i) {
        std::string id;
        for (int shift = 24; shift >= 0; shift -= 8) id += static_cast<char>((types[i].second >> shift) & 0xff);
        scene.node(id, dependencyNode(kinds[i])).setString(kinds[i].attribute, dependencyFile(kinds[i])).end();
        if (i % 2 == 0) {
            writeFile(dependencyFile(kinds[i]), "");
        } else {
            warnings += missingFileWarning("s.mb", kinds[i]);
        }
    }
    writeFile("s.mb", scene.bytes());
    const ProgramResult run = telvorin({"-od", "site/", "-check", "-json", "report.json", "-f", "s.mb"});
    EXPECT_EQ(3, run.exitStatus);
    EXPECT_EQ(warnings, rootShown(run.standardError, folder.path()));
    const nlohmann::json report = nlohmann::json::parse(readFile("report.json"));
    // Placed by the offset of the chunk that set each, which holds the file's name.
    const std::string bytes = readFile("s.mb");
    for (const nlohmann::json& finding : report["findings"]) {
        EXPECT_TRUE(finding["line"].is_null());
        const std::size_t offset = finding["offset"];
        EXPECT_NE(std::string::npos, bytes.find(finding["file"].get<std::string>(), offset)) << finding.dump();
        EXPECT_LT(bytes.find(finding["file"].get<std::string>(), offset), offset + 64) << finding.dump();
    }
    const nlohmann::json files = report["scenes"][0]["files"];
    ASSERT_EQ(kinds.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(kinds[i].kind, files[i]["kind"]) << kinds[i].type;
}

TEST_F(Report, CheckFailsTheRunOnEachFindingAndShowsIt) {
    fs::copy(fs::path(TELVORIN_SOURCE_DIR) / "tests" / "data" / "findings", "findings");
    const ProgramResult checked = telvorin({"-od", "site/", "-check", "-f", "findings/pier.ma"});
    EXPECT_EQ(3, checked.exitStatus);
    EXPECT_EQ("findings/pier.ma: warning: texture \"sourceimages/pier_wood.png\" of node \"pier_wood\" not found "
              "(looked for ROOT/findings/sourceimages/pier_wood.png, ROOT/findings/pier_wood.png)\n"
              "findings/pier.ma: warning: file \"rigs/mooring_rope.mb\" required by node \"pier\" is no reference or "
              "texture of the scene and was not found (looked for ROOT/findings/rigs/mooring_rope.mb, ROOT/findings/mooring_rope.mb)\n"
              // The texture that would meet it is missing itself.
              "findings/pier.ma: warning: file \"pier_wood.png\" required by node \"pier\" not found (looked for "
              "ROOT/findings/pier_wood.png)\n",
              rooted(checked.standardError));
    const ProgramResult unchecked = telvorin({"-od", "site/", "-f", "findings/pier.ma"});
    EXPECT_EQ(0, unchecked.exitStatus);
    EXPECT_EQ("", unchecked.standardError);
}

// The flags are the command's own: a script of the host gives them to each run it makes.
TEST_F(Report, ScriptRunsCheckAndReportPerRun) {
    fs::copy(fs::path(TELVORIN_SOURCE_DIR) / "tests" / "data" / "findings", "findings");
    writeFile("session.txt", "loadPlugin \"" + std::string(TELVORIN_PLUGIN_PATH) + "\"\n"
                             "telvorin -od site -json checked.json -check -f findings/pier.ma\n"
                             "telvorin -f findings/pier.ma\n");
    const ProgramResult run = runProgram(SCENEHOST_PATH, {"--script", "session.txt"});
    EXPECT_EQ(1, run.exitStatus);
    // The second run neither checks nor writes a report.
    const std::string warnings = rooted(run.standardError);
    EXPECT_EQ(3, std::count(warnings.begin(), warnings.end(), '\n')) << warnings;
    EXPECT_EQ(0u, warnings.find("findings/pier.ma: warning: texture \"sourceimages/pier_wood.png\"")) << warnings;
    EXPECT_EQ((std::vector<std::string>{"checked.json", "findings", "session.txt", "site"}), filesIn("."));
    EXPECT_EQ("failure", nlohmann::json::parse(readFile("checked.json"))["status"]);
}

// Runs of no scene, as the command itself makes them (the program wants a scene or folder).
ProgramResult command(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--load", TELVORIN_PLUGIN_PATH, "telvorin"});
    return runProgram(SCENEHOST_PATH, arguments);
}

TEST_F(Report, ArgumentErrorsAndAReportThatCannotBeWritten) {
    const ProgramResult last = command({"-od", "site/", "-json"});
    EXPECT_EQ(1, last.exitStatus);
    EXPECT_EQ("ERROR specifying arguments\n", last.standardError);
    EXPECT_TRUE(filesIn(".").empty());

    const ProgramResult unwritable = command({"-od", "site/", "-json", "no/such/folder/report.json"});
    EXPECT_EQ(1, unwritable.exitStatus);
    EXPECT_EQ("ERROR writing no/such/folder/report.json: No such file or directory\n", unwritable.standardError);
    EXPECT_EQ(kSitePages, filesIn("site"));

    // The SARIF and JUnit outputs alike: a folder at the path is left as it is, and the
    // report written after them says so.
    fs::create_directories("taken.sarif");
    fs::create_directories("taken.xml");
    const ProgramResult outputs = command({"-od", "site/", "-sarif", "taken.sarif", "-junit", "taken.xml", "-json", "outputs.json"});
    EXPECT_EQ(1, outputs.exitStatus);
    EXPECT_EQ("ERROR writing taken.sarif: Is a directory\nERROR writing taken.xml: Is a directory\n", outputs.standardError);
    EXPECT_TRUE(fs::is_directory("taken.sarif") && fs::is_directory("taken.xml"));
    EXPECT_EQ(2, nlohmann::json::parse(readFile("outputs.json"))["counts"]["pagesFailed"]);
    fs::remove_all("taken.sarif");
    fs::remove_all("taken.xml");
    fs::remove("outputs.json");

    // Command-line paths are bytes: what is not UTF-8 is written as U+FFFD.
    EXPECT_EQ(1, telvorin({"-od", "site/", "-json", "report.json", "-f", "bad\xff.ma"}).exitStatus);
    const auto report = nlohmann::json::parse(readFile("report.json"));
    EXPECT_EQ("bad\xef\xbf\xbd.ma", report["scenes"][0]["path"]);
    EXPECT_EQ("scene-not-opened", report["findings"][0]["kind"]);

    // The report replaces what stood at its path whole, and applies to its own run only.
    writeFile("report.json", "old");
    EXPECT_EQ(0, command({"-od", "site/", "-json", "report.json"}).exitStatus);
    EXPECT_NE("old", readFile("report.json"));
    EXPECT_EQ((std::vector<std::string>{"report.json", "site"}), filesIn("."));
}

// One scene per row, written into its own folder with the files the row puts on disk.
struct CheckCase {
    const char* name;
    // The scene's path and its lines after the header.
    std::string scenePath;
    std::function<void(MayaAsciiWriter&)> write;
    std::vector<std::string> filesOnDisk;
    // The warnings -check shows, ROOT for the row's folder; empty for none.
    std::string warnings;
    // The directory mappings of the run, FROM=TO with ROOT for the row's folder.
    std::vector<std::string> mappings = {};
};

MayaAsciiWriter& texture(MayaAsciiWriter& scene, const std::string& fileName) {
    return scene.node("file", "tex").setString("ftn", fileName);
}

MayaAsciiWriter& requiring(MayaAsciiWriter& scene, const std::string& words) {
    return scene.node("transform", "prop").notes("\\brief A prop.\n\\requires " + words);
}

const std::vector<CheckCase>& checkCases() {
    static const std::vector<CheckCase> cases{
        {"TexturePresent", "s.ma", [](MayaAsciiWriter& s) { texture(s, "tex/a.png"); }, {"tex/a.png"}, ""},
        {"TextureMissing", "s.ma", [](MayaAsciiWriter& s) { texture(s, "tex/b.png"); }, {"tex/a.png"},
         "s.ma: warning: texture \"tex/b.png\" of node \"tex\" not found (looked for ROOT/tex/b.png, ROOT/b.png)\n"},
        {"EachPlaceLookedForOnce", "s.ma", [](MayaAsciiWriter& s) { texture(s, "./x/../n.png"); }, {},
         "s.ma: warning: texture \"./x/../n.png\" of node \"tex\" not found (looked for ROOT/n.png)\n"},
        {"UdimTilesPresent", "s.ma", [](MayaAsciiWriter& s) { texture(s, "tex/c.<UDIM>.png"); }, {"tex/c.1001.png", "tex/c.1002.png"}, ""},
        {"UdimTilesAbsent", "s.ma", [](MayaAsciiWriter& s) { texture(s, "tex/c.<udim>.png"); }, {"tex/c.png", "tex/c.10011.png"},
         "s.ma: warning: texture \"tex/c.<udim>.png\" of node \"tex\" not found (looked for ROOT/tex/c.<udim>.png, ROOT/c.<udim>.png)\n"},
        {"UvTileAndFramesPresent", "s.ma", [](MayaAsciiWriter& s) { texture(s, "tex/d.<UVTILE>.####.exr"); }, {"tex/d.u1_v2.0012.exr"}, ""},
        {"FrameDigitsBeforeDigits", "s.ma", [](MayaAsciiWriter& s) { texture(s, "tex/f<f>1.exr"); }, {"tex/f0121.exr"}, ""},
        {"TokenInAFolderIsNotExpanded", "s.ma", [](MayaAsciiWriter& s) { texture(s, "tex/<UDIM>/k.png"); }, {"tex/1001/k.png"}, ""},
        {"OtherTokenIsNotChecked", "s.ma", [](MayaAsciiWriter& s) { texture(s, "tex/e.<layer>.png"); }, {}, ""},
        {"RelativeToTheProject", "proj/scenes/s.ma", [](MayaAsciiWriter& s) { texture(s, "sourceimages/f.png"); },
         {"proj/workspace.mel", "proj/sourceimages/f.png"}, ""},
        {"ProjectTriedFirst", "proj/scenes/s.ma", [](MayaAsciiWriter& s) { texture(s, "sourceimages/g.png"); },
         {"proj/workspace.mel"},
         "proj/scenes/s.ma: warning: texture \"sourceimages/g.png\" of node \"tex\" not found "
         "(looked for ROOT/proj/sourceimages/g.png, ROOT/proj/scenes/sourceimages/g.png, ROOT/proj/g.png, ROOT/proj/scenes/g.png)\n"},
        {"RelativeToTheScenesFolder", "shots/s.ma", [](MayaAsciiWriter& s) { texture(s, "h.png"); }, {"shots/h.png"}, ""},
        {"UnderAVariable", "shots/s.ma", [](MayaAsciiWriter& s) { texture(s, "$TELVORIN_TEST_LIBRARY/i.png"); }, {"library/i.png"}, ""},
        {"ReferenceMissing", "s.ma", [](MayaAsciiWriter& s) { s.reference("gone.ma", "gone", "goneRN"); }, {},
         "s.ma:2: warning: cannot find referenced file \"gone.ma\"; not loaded\n"
         "s.ma: warning: reference \"gone.ma\" not found (looked for ROOT/gone.ma)\n"},
        // The host loads a reference from the project folder too, so neither it nor the check warns.
        {"ReferenceInTheProject", "proj/scenes/s.ma", [](MayaAsciiWriter& s) { s.reference("assets/crate.ma", "crate", "crateRN"); },
         {"proj/workspace.mel", "proj/assets/crate.ma"}, ""},
        // Paths written on other machines and systems, found where the application finds them.
        {"ReferenceOfAnotherMachineBesideTheScene", "lib/s.ma",
         [](MayaAsciiWriter& s) { s.reference("/Users/jo/Dropbox/PROJ/scenes/crate.ma", "crate", "crateRN"); }, {"lib/crate.ma"},
         "lib/s.ma: warning: reference \"/Users/jo/Dropbox/PROJ/scenes/crate.ma\" found as ROOT/lib/crate.ma\n"},
        {"DriveLetterReRootedUnderTheProject", "proj/scenes/s.ma", [](MayaAsciiWriter& s) { texture(s, "C:/dev/glTF/images/albedo.jpg"); },
         {"proj/workspace.mel", "proj/images/albedo.jpg"},
         "proj/scenes/s.ma: warning: texture \"C:/dev/glTF/images/albedo.jpg\" of node \"tex\" found as ROOT/proj/images/albedo.jpg\n"},
        {"DriveLetterByNameInSourceImages", "proj/scenes/s.ma", [](MayaAsciiWriter& s) { texture(s, "S:\\show\\tex\\k.png"); },
         {"proj/workspace.mel", "proj/sourceimages/k.png"},
         "proj/scenes/s.ma: warning: texture \"S:\\show\\tex\\k.png\" of node \"tex\" found as ROOT/proj/sourceimages/k.png\n"},
        {"TiledDriveLetterReRooted", "proj/scenes/s.ma", [](MayaAsciiWriter& s) { texture(s, "C:/art/tex/m.<UDIM>.png"); },
         {"proj/workspace.mel", "proj/tex/m.1001.png"},
         "proj/scenes/s.ma: warning: texture \"C:/art/tex/m.<UDIM>.png\" of node \"tex\" found as ROOT/proj/tex/m.<UDIM>.png\n"},
        {"TiledByNameInSourceImages", "proj/scenes/s.ma", [](MayaAsciiWriter& s) { texture(s, "C:/art/x/m.<UDIM>.####.png"); },
         {"proj/workspace.mel", "proj/sourceimages/m.1002.0001.png", "proj/scenes/x/m.1001.png"},
         "proj/scenes/s.ma: warning: texture \"C:/art/x/m.<UDIM>.####.png\" of node \"tex\" found as "
         "ROOT/proj/sourceimages/m.<UDIM>.####.png\n"},
        {"DriveLetterNowhere", "s.ma", [](MayaAsciiWriter& s) { texture(s, "C:/dev/x/albedo.jpg"); }, {},
         "s.ma: warning: texture \"C:/dev/x/albedo.jpg\" of node \"tex\" not found "
         "(looked for C:/dev/x/albedo.jpg, ROOT/dev/x/albedo.jpg, ROOT/x/albedo.jpg, ROOT/albedo.jpg)\n"},
        // Directory mappings: at a boundary of a path's parts, separators alike, the longest first.
        {"DriveLetterMapped", "s.ma", [](MayaAsciiWriter& s) { texture(s, "S:/show/tex/a.png"); }, {"mnt/show/tex/a.png"}, "",
         {"S:/show=ROOT/mnt/show"}},
        {"DriveLetterOfAnotherCaseAndBackslashesMapped", "s.ma", [](MayaAsciiWriter& s) { texture(s, "s:\\show\\tex\\a.png"); },
         {"mnt/show/tex/a.png"}, "", {"S:/show/=ROOT/mnt/show"}},
        {"UncMapped", "s.ma", [](MayaAsciiWriter& s) { s.reference("\\\\fs\\show\\crate.ma", "crate", "crateRN"); },
         {"mnt/show/crate.ma"}, "", {"//fs/show=ROOT/mnt/show"}},
        {"LongestMappingWins", "s.ma", [](MayaAsciiWriter& s) { texture(s, "S:/show/assets/b.png"); }, {"right/b.png"}, "",
         {"S:/show=ROOT/wrong", "S:/show/assets=ROOT/right"}},
        {"MappingOnlyAtABoundary", "s.ma", [](MayaAsciiWriter& s) { texture(s, "/mnt/ab/c.png"); }, {"xb/c.png"},
         "s.ma: warning: texture \"/mnt/ab/c.png\" of node \"tex\" not found "
         "(looked for /mnt/ab/c.png, ROOT/mnt/ab/c.png, ROOT/ab/c.png, ROOT/c.png)\n", {"/mnt/a=ROOT/x"}},
        {"RequiresMetByAReference", "s.ma",
         [](MayaAsciiWriter& s) { requiring(s.reference("rigs/crate.ma", "crate", "crateRN"), "crate.ma, rigs/crate.ma"); },
         {"rigs/crate.ma"}, ""},
        {"RequiresMetByATexture", "s.ma", [](MayaAsciiWriter& s) { requiring(texture(s, "tex/j.<UDIM>.png"), "j.<UDIM>.png."); },
         {"tex/j.1001.png"}, ""},
        {"RequiresMetByAFileOnDisk", "s.ma", [](MayaAsciiWriter& s) { requiring(s, "(see docs/brief.pdf)"); }, {"docs/brief.pdf"}, ""},
        {"RequiresUnmet", "s.ma", [](MayaAsciiWriter& s) { requiring(s, "rigs/hero.mb;"); }, {},
         "s.ma: warning: file \"rigs/hero.mb\" required by node \"prop\" is no reference or texture of the scene and was not "
         "found (looked for ROOT/rigs/hero.mb, ROOT/hero.mb)\n"},
        {"RequiresWordsThatNameNoFile", "s.ma", [](MayaAsciiWriter& s) { requiring(s, "Maya 2024.1, plug-in 5.3.1 e.g. the crate rig"); }, {}, ""},
    };
    return cases;
}

void PrintTo(const CheckCase& row, std::ostream* out) { *out << row.name; }

class Check : public ::testing::TestWithParam<CheckCase> {
protected:
    ScratchFolder folder;
};

TEST_P(Check, FindsWhatIsMissingAndNothingElse) {
    const CheckCase& row = GetParam();
    for (const std::string& file : row.filesOnDisk) {
        fs::create_directories(fs::path(file).parent_path());
        // A scene on disk is a scene, so that a reference to it loads.
        writeFile(file, fs::path(file).extension() == ".ma" ? MayaAsciiWriter().text() : "x");
    }
    MayaAsciiWriter scene;
    row.write(scene);
    fs::create_directories(fs::path(row.scenePath).parent_path().empty() ? "." : fs::path(row.scenePath).parent_path());
    writeFile(row.scenePath, scene.text());
    setenv("TELVORIN_TEST_LIBRARY", (folder.path() / "library").c_str(), 1);

    std::vector<std::string> options;
    for (const std::string& mapping : row.mappings) options.insert(options.end(), {"--map", replaced(mapping, "ROOT", folder.path().string())});
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), options.begin(), options.end());
        return telvorin(arguments);
    };
    const ProgramResult checked = run({"-od", "site/", "-check", "-f", row.scenePath});
    EXPECT_EQ(row.warnings, rootShown(checked.standardError, folder.path()));
    // Only the check's own warnings of files not found fail the run; those of files found
    // elsewhere and the host's reader warnings never do.
    const bool found = row.warnings.find("(looked for") != std::string::npos;
    EXPECT_EQ(found ? 3 : 0, checked.exitStatus);

    // Without -check, only the host's own warnings, and the status is the run's as ever.
    const ProgramResult unchecked = run({"-od", "site/", "-f", row.scenePath});
    EXPECT_EQ(0, unchecked.exitStatus);
    std::string hostWarnings;
    for (std::size_t start = 0; start < row.warnings.size();) {
        const std::size_t end = row.warnings.find('\n', start) + 1;
        const std::string line = row.warnings.substr(start, end - start);
        if (line.find("(looked for") == std::string::npos && line.find(" found as ") == std::string::npos) hostWarnings += line;
        start = end;
    }
    EXPECT_EQ(hostWarnings, unchecked.standardError);
}

INSTANTIATE_TEST_SUITE_P(Files, Check, ::testing::ValuesIn(checkCases()),
                         [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

}  // namespace

// What standard error showed, line by line, is the report's messages, in order and with the
// same words and places; a quiet run keeps the same messages.
TEST_F(Report, EveryMessageShownIsInTheReport) {
    writeFile("cut.ma", "//Maya ASCII 2024 scene\ncreateNode transform -n \"root\";\n"
                        "\taddAttr -ci true -sn \"nts\" -ln \"notes\" -dt \"string\";\n"
                        "\tsetAttr \".nts\" -type \"string\" \"\\\\todo weld the stern seam \\\\todo re-check the sail normals \\\\todo UVs\";\n"
                        "createNode file -n \"tex\";\n\tsetAttr \".ftn\" -type \"string\" \"gone.png\";\n"
                        "file -r -ns \"a\" -rfn \"aRN\" \"nothere.ma\";\n");
    scenewriter::MayaBinaryWriter binary(scenewriter::MayaBinaryWriter::Variant::Iff64);
    // A string value's chunk cut short inside its string.
    binary.node("RTFT", "wood").chunk("STR ", std::string("ftn\0 unterminated", 17)).end();
    writeFile("bad.mb", binary.bytes());
    const std::vector<std::string> arguments{"-od", "site/", "--check", "--json", "report.json", "cut.ma", "bad.mb", "missing.ma"};
    const ProgramResult shown = runProgram(TELVORIN_PROGRAM_PATH, arguments);
    EXPECT_EQ(1, shown.exitStatus);
    expectReport("report.json", "messages.json");
    const nlohmann::json report = nlohmann::json::parse(readFile("report.json"));
    std::vector<std::string> lines;
    std::istringstream error(shown.standardError);
    for (std::string line; std::getline(error, line);) {
        if (line.rfind("telvorin: ", 0) != 0 || line.find(" documented, ") == std::string::npos) lines.push_back(line);
    }
    const nlohmann::json& messages = report["messages"];
    ASSERT_EQ(lines.size(), messages.size()) << shown.standardError << messages.dump(2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json& message = messages[i];
        std::string place = message["file"].is_null() ? "telvorin" : message["file"].get<std::string>();
        if (!message["line"].is_null()) place += ":" + std::to_string(message["line"].get<int>());
        if (!message["offset"].is_null()) place += ": offset " + std::to_string(message["offset"].get<int>());
        const std::string text = message["text"];
        const std::string rendered = text.rfind("ERROR ", 0) == 0 ? text : place + ": " + message["severity"].get<std::string>() + ": " + text;
        EXPECT_EQ(lines[i], rendered) << i;
    }
    std::set<std::string> kinds;
    for (const nlohmann::json& message : messages) kinds.insert(message["kind"]);
    for (const char* kind : {"no-end-line", "reference-not-found", "missing-texture", "cannot-open", "scene-not-opened", "string-past-chunk"}) {
        EXPECT_EQ(1u, kinds.count(kind)) << kind;
    }
    // Three to-dos stay three.
    const nlohmann::json items = report["scenes"][0]["nodes"][0]["items"];
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ((nlohmann::json{{"tag", "todo"}, {"text", "re-check the sail normals"}}), items[1]);

    std::vector<std::string> quietArguments = arguments;
    quietArguments.insert(quietArguments.begin(), "-q");
    quietArguments[quietArguments.size() - 4] = "quiet.json";
    EXPECT_EQ(1, runProgram(TELVORIN_PROGRAM_PATH, quietArguments).exitStatus);
    EXPECT_EQ(messages, nlohmann::json::parse(readFile("quiet.json"))["messages"]);
}

// Which findings fail a checked run: the kinds --check names, the level --fail-on asks for,
// and none the baseline has. The scene has a missing reference (an error), a missing texture
// (a warning) and a texture found only by its file name (a note).
TEST_F(Report, ChosenKindsAndLevelsFailTheRun) {
    writeFile("s.ma", "//Maya ASCII 2024 scene\nfile -r -ns \"a\" -rfn \"aRN\" \"nothere.ma\";\n"
                      "createNode file -n \"gone\";\n\tsetAttr \".ftn\" -type \"string\" \"gone.png\";\n"
                      "createNode file -n \"moved\";\n\tsetAttr \".ftn\" -type \"string\" \"C:/old/here.png\";\n// End of s.ma\n");
    writeFile("here.png", "");
    const struct {
        std::vector<std::string> options;
        int exitStatus;
        std::size_t warnings;
    } rows[] = {
        {{"--check"}, 3, 3},
        {{"--check=all"}, 3, 3},
        {{"--check=missing-texture"}, 3, 1},
        {{"--check=found-elsewhere"}, 0, 1},
        {{"--check=found-elsewhere", "--fail-on", "note"}, 3, 1},
        {{"--check=missing-texture,found-elsewhere", "--fail-on", "error"}, 0, 2},
        {{"--check", "--fail-on=error"}, 3, 3},
        {{"--check", "--fail-on", "never"}, 0, 3},
        {{"--check=missing-textures"}, 2, 0},
        {{"--check", "--fail-on", "warnings"}, 2, 0},
        {{"--check", "--baseline", "nothere.json"}, 2, 0},
        {{"--fail-on", "never", "--check=missing-file"}, 0, 0},
    };
    for (const auto& row : rows) {
        std::vector<std::string> arguments = row.options;
        arguments.insert(arguments.end(), {"-o", "site", "--json", "report.json", "s.ma"});
        const ProgramResult run = telvorin(arguments);
        std::string joined;
        for (const std::string& option : row.options) joined += option + " ";
        EXPECT_EQ(row.exitStatus, run.exitStatus) << joined << run.standardError;
        const std::size_t warnings = static_cast<std::size_t>(std::count(run.standardError.begin(), run.standardError.end(), '\n'));
        // The reader's own warning on the reference comes first in every run that opens the scene.
        if (row.exitStatus != 2) {
            EXPECT_EQ(row.warnings + 1, warnings) << joined << run.standardError;
        }
    }
}

// A baseline taken from a first run makes the second pass; one new missing file fails the
// third, which says so; a first report (of schema 1) is a baseline too.
TEST_F(Report, ABaselineFailsOnlyOnNewFindings) {
    const std::string scene = "//Maya ASCII 2024 scene\ncreateNode file -n \"gone\";\n\tsetAttr \".ftn\" -type \"string\" \"gone.png\";\n";
    writeFile("s.ma", scene + "// End of s.ma\n");
    EXPECT_EQ(3, telvorin({"-o", "site", "--check", "--json", "baseline.json", "s.ma"}).exitStatus);
    const ProgramResult second = runProgram(TELVORIN_PROGRAM_PATH, {"-o", "site", "--check", "--baseline", "baseline.json", "--json", "second.json", "s.ma"});
    EXPECT_EQ(0, second.exitStatus) << second.standardError;
    EXPECT_NE(std::string::npos, second.standardError.find(", 1 file missing, 0 new, 1 baselined, ")) << second.standardError;
    EXPECT_EQ(true, nlohmann::json::parse(readFile("second.json"))["findings"][0]["baselined"]);
    validateReport("second.json");

    writeFile("s.ma", scene + "createNode file -n \"also\";\n\tsetAttr \".ftn\" -type \"string\" \"also.png\";\n// End of s.ma\n");
    const ProgramResult third = runProgram(TELVORIN_PROGRAM_PATH, {"-o", "site", "--check", "--baseline", "baseline.json", "s.ma"});
    EXPECT_EQ(3, third.exitStatus);
    EXPECT_NE(std::string::npos, third.standardError.find(", 2 files missing, 1 new, 1 baselined, ")) << third.standardError;

    // The same findings in a report of the first schema, which names no finding's file.
    nlohmann::json first = nlohmann::json::parse(readFile("baseline.json"));
    first["schemaVersion"] = 1;
    for (nlohmann::json& finding : first["findings"]) {
        for (const char* added : {"severity", "file", "resolved", "searched", "line", "offset", "baselined"}) finding.erase(added);
    }
    writeFile("first.json", first.dump());
    EXPECT_EQ(3, telvorin({"-o", "site", "--check", "--baseline", "first.json", "s.ma"}).exitStatus);
    writeFile("s.ma", scene + "// End of s.ma\n");
    EXPECT_EQ(0, telvorin({"-o", "site", "--check", "--baseline", "first.json", "s.ma"}).exitStatus);
}

// The README's CI job runs as written: its telvorin line passes on warnings and fails on a
// missing reference, and its problem matcher reads every warning line as a file, line and
// severity.
TEST_F(Report, TheReadmesCiJobRunsAsWritten) {
    std::ifstream readme(fs::path(TELVORIN_SOURCE_DIR) / "README.md");
    std::string line;
    while (std::getline(readme, line) && line != "### In a CI job") {
    }
    while (std::getline(readme, line) && line != "```yaml") {
    }
    std::vector<std::string> words;
    std::string matcherPath;
    while (std::getline(readme, line) && line != "```") {
        const std::size_t run = line.find("- run: telvorin ");
        if (run != std::string::npos) {
            std::istringstream command(line.substr(run + 7));
            for (std::string word; command >> word;) words.push_back(word);
        }
        const std::size_t matcher = line.find("::add-matcher::");
        if (matcher != std::string::npos) matcherPath = fs::path(line.substr(matcher + 15, line.rfind('"') - matcher - 15)).filename().string();
    }
    ASSERT_FALSE(words.empty());
    ASSERT_EQ("telvorin-problem-matcher.json", matcherPath);
    words.erase(words.begin());

    const std::string start = "//Maya ASCII 2024 scene\ncreateNode file -n \"tex\";\n\tsetAttr \".ftn\" -type \"string\" \"gone.png\";\n";
    writeFile("library/a.ma", start + "// End of a.ma\n");
    const ProgramResult warned = runProgram(TELVORIN_PROGRAM_PATH, words);
    EXPECT_EQ(0, warned.exitStatus) << warned.standardError;
    for (const char* written : {"site/report.json", "telvorin.sarif", "telvorin.xml"}) {
        EXPECT_TRUE(fs::exists(written)) << written;
    }

    const nlohmann::json matcher = nlohmann::json::parse(readFile(fs::path(TELVORIN_SOURCE_DIR) / "docs" / matcherPath));
    const nlohmann::json& pattern = matcher["problemMatcher"][0]["pattern"][0];
    const std::regex expression(pattern["regexp"].get<std::string>());
    writeFile("library/a.ma", start + "file -r -ns \"r\" -rfn \"rRN\" \"nothere.ma\";\n");
    const ProgramResult failed = runProgram(TELVORIN_PROGRAM_PATH, words);
    EXPECT_EQ(3, failed.exitStatus);
    std::istringstream error(failed.standardError);
    std::size_t matched = 0;
    for (std::string shown; std::getline(error, shown);) {
        std::smatch parts;
        if (!std::regex_match(shown, parts, expression)) continue;
        ++matched;
        EXPECT_EQ("library/a.ma", parts[pattern["file"].get<int>()].str()) << shown;
        EXPECT_EQ("warning", parts[pattern["severity"].get<int>()].str()) << shown;
        if (shown.find("no end-of-file line") != std::string::npos) {
            EXPECT_EQ("4", parts[pattern["line"].get<int>()].str());
        }
    }
    // The reader's two (the reference, the end line) and the check's two; not the summary.
    EXPECT_EQ(4u, matched) << failed.standardError;
}
