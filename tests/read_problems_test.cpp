// The readers' problems: every kind has one wording of its own, and the two formats word
// the same problem the same way, through the one node rule beneath both.

#include "MayaBinaryWriter.h"
#include "MayaFiles.h"
#include "ReadProblems.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Kinds are made by casting 0 up to kReadProblemCount - 1, so the enumerators must run from 0
// without gaps for each to be reached.
TEST(ReadProblems, EveryKindHasAWordingOfItsOwnWithItsDetailsInOrder) {
    std::set<std::string> seen;
    for (int i = 0; i < host::kReadProblemCount; ++i) {
        const auto kind = static_cast<host::ReadProblem>(i);
        const std::string wording = host::problemWording(kind);
        SCOPED_TRACE(wording);
        EXPECT_FALSE(wording.empty()) << i;
        // insert gives false in second when an earlier kind already had this wording, which is how
        // two kinds sharing one are caught.
        EXPECT_TRUE(seen.insert(wording).second) << i;
        // Placeholders {0}, {1}, ... each once, none skipped, and every one filled.
        std::vector<std::string> details;
        // Stops at the first number not found: a wording with {0} and {2} but no {1} yields one
        // detail, leaving {2} with nothing to fill it.
        for (char digit = '0'; wording.find(std::string("{") + digit + "}") != std::string::npos; ++digit) {
            details.push_back(std::string("<detail ") + digit + ">");
        }
        const std::string described = host::describeProblem(kind, details);
        // The details hold angle brackets and no braces, so a brace found here can only come from
        // the wording itself.
        EXPECT_EQ(std::string::npos, described.find('{')) << described;
        for (const std::string& detail : details) EXPECT_NE(std::string::npos, described.find(detail)) << described;
    }
}

// Reads bytes as the format's reader would, from memory; the diagnostics it gave.
host::Diagnostics readFromMemory(const host::SceneReader& reader, const std::string& name, const std::string& bytes) {
    host::Scene scene;
    host::Diagnostics diagnostics;
    // The reader gets a pointer to bytes, not a file to open, so the string has to outlive this
    // call; the scene is dropped and only the diagnostics are kept.
    reader({name, &bytes, {}}, scene, diagnostics);
    return diagnostics;
}

TEST(ReadProblems, BothFormatsWordNodeProblemsAlike) {
    // The slash makes the first name invalid, and no node called "gone" exists to be the second
    // one's parent.
    const std::string ascii = "//Maya ASCII 2024 scene\ncreateNode transform -n \"up/out\";\n"
                              "createNode transform -n \"kid\" -p \"gone\";\n// End of s.ma\n";
    scenewriter::MayaBinaryWriter binary(scenewriter::MayaBinaryWriter::Variant::Iff32);
    binary.node("XFRM", "up/out").end().node("XFRM", "kid", "gone").end();

    const host::Diagnostics fromAscii = readFromMemory(host::readMayaAscii, "s.ma", ascii);
    const host::Diagnostics fromBinary = readFromMemory(host::readMayaBinary, "s.mb", binary.bytes());
    // Asserted, not expected, because the loop below indexes both lists at 0 and 1.
    ASSERT_EQ(2u, fromAscii.size());
    ASSERT_EQ(2u, fromBinary.size());
    const std::string wordings[] = {
        "invalid node name \"up/out\" (letters, digits, '_' and ':' only); node not created",
        "unknown parent \"gone\" of node \"kid\""};
    const host::ReadProblem kinds[] = {host::ReadProblem::InvalidNodeName, host::ReadProblem::UnknownParent};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(kinds[i], fromAscii[i].kind);
        EXPECT_EQ(kinds[i], fromBinary[i].kind);
        EXPECT_EQ(static_cast<std::uint64_t>(i + 2), fromAscii[i].place.at);
        EXPECT_EQ(host::Place::Kind::Line, fromAscii[i].place.kind);
        EXPECT_EQ(host::Place::Kind::Offset, fromBinary[i].place.kind);
        EXPECT_EQ(wordings[i], host::diagnosticText(fromAscii[i]));
        EXPECT_EQ(wordings[i], host::diagnosticText(fromBinary[i]));
    }
}

}  // namespace
