// Reads scenes shaped to make a reader slow or large, at two sizes ten times apart, each in
// its own process, and prints the time and peak resident memory of each read: a reader
// that is linear in its input takes about ten times as long for the larger one.
//
//   hostile_read_bench            writes the scenes into hostile-read-bench/ in the
//                                 current folder and reads each one with read_scene

#include "ChildProcess.h"
#include "MayaAsciiWriter.h"
#include "MayaBinaryWriter.h"
#include "Usage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using scenewriter::MayaAsciiWriter;
using scenewriter::MayaBinaryWriter;

void writeText(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// n nodes named "a", each under the one before it (-p "a").
std::string sameNameUnderParent(int n) {
    MayaAsciiWriter file;
    file.node("transform", "a");
    for (int i = 1; i < n; ++i) file.node("transform", "a", "a");
    return file.text();
}

std::string sameNameUnderParentBinary(int n) {
    MayaBinaryWriter file(MayaBinaryWriter::Variant::Iff64);
    file.node("XFRM", "a").end();
    for (int i = 1; i < n; ++i) file.node("XFRM", "a", "a").end();
    return file.bytes();
}

// n root nodes named "a", then ten selects of the path "a|a", which none of them has.
std::string selectsOverOneName(int n) {
    MayaAsciiWriter file;
    for (int i = 0; i < n; ++i) file.node("transform", "a");
    for (int i = 0; i < 10; ++i) file.raw("select -ne \"a|a\";\n");
    return file.text();
}

// One node with n string attributes.
std::string attributesOnOneNode(int n) {
    MayaAsciiWriter file;
    file.node("transform", "n");
    for (int i = 0; i < n; ++i) file.stringAttribute("attribute" + std::to_string(i), "a" + std::to_string(i));
    return file.text();
}

// One statement the reader skips, of n short strings: 4 bytes each.
std::string skippedStatementOfStrings(int n) {
    std::string strings;
    strings.reserve(static_cast<std::size_t>(n) * 4);
    for (int i = 0; i < n; ++i) strings += "\"a\" ";
    return MayaAsciiWriter().raw("unknownCommand " + strings + ";\n").text();
}

struct Case {
    const char* name;
    const char* extension;
    std::function<std::string(int)> scene;
    int size;  // at 1x
};

void printRow(const std::string& label, const fs::path& scene) {
    const bench::ChildRun run = bench::readSceneInChild(scene.string());
    std::printf("%-48s %8.1f MB %8.3f s %8.1f MB peak%s\n", label.c_str(),
                static_cast<double>(fs::file_size(scene)) / 1e6, run.seconds, run.peakResidentMegabytes,
                run.exitStatus == 0 ? "" : "  (open failed)");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return bench::usage("hostile_read_bench", argv[1]);
    const fs::path folder = "hostile-read-bench";
    fs::create_directories(folder);
    std::printf("%-48s %11s %10s %15s\n", "scene", "size", "read", "resident");

    const std::vector<Case> cases{
        {"nodes of one name, each -p \"a\"", ".ma", sameNameUnderParent, 100000},
        {"nodes of one name, each under the last", ".mb", sameNameUnderParentBinary, 100000},
        {"select \"a|a\" x10 over nodes named a", ".ma", selectsOverOneName, 100000},
        {"addAttr on one node", ".ma", attributesOnOneNode, 100000},
        {"one skipped statement of short strings", ".ma", skippedStatementOfStrings, 250000},
    };
    for (const Case& row : cases) {
        for (int scale : {1, 10}) {
            const int n = row.size * scale;
            const fs::path scene = folder / (std::string("case") + std::to_string(&row - cases.data()) + "_" +
                                             std::to_string(n) + row.extension);
            if (!fs::exists(scene)) writeText(scene, row.scene(n));
            printRow(std::string(row.name) + " (" + std::to_string(n) + ")", scene);
        }
    }

    // One edits value of 100 000 parent edits, each naming "|rig:a", over a child of 100 000
    // root nodes named "a": each moves the next one, found through the index, not a scan.
    MayaAsciiWriter many;
    for (int i = 0; i < 100000; ++i) many.node("transform", "a");
    writeText(folder / "many.ma", many.text());
    scenewriter::ReferenceEditGroup moves{"rigRN", {}};
    for (int i = 0; i < 100000; ++i) moves.edits.push_back({"0", "|rig:a", "|holder", "-s -r "});
    MayaAsciiWriter editing;
    editing.reference("many.ma", "rig", "rigRN").node("transform", "holder").referenceEdits("rigRN", {}, {moves});
    writeText(folder / "edits.ma", editing.text());
    printRow("100 000 parent edits over 100 000 nodes named a", folder / "edits.ma");

    // A child of 1 MiB of strings referenced 1000 times: what one open keeps is bounded by
    // the total, not by the number of references.
    MayaAsciiWriter child;
    child.node("transform", "rig").notes(std::string(1 << 20, 'n'));
    writeText(folder / "child.ma", child.text());
    MayaAsciiWriter crowd;
    for (int i = 0; i < 1000; ++i) crowd.reference("child.ma", "c" + std::to_string(i), "c" + std::to_string(i) + "RN");
    writeText(folder / "crowd.ma", crowd.text());
    printRow("1 MiB child referenced 1000 times", folder / "crowd.ma");

    // A reference path of one large variable 2000 times: not expanded past its limit.
    setenv("TELVORIN_BENCH_BIG", std::string(120000, 'v').c_str(), 1);
    std::string path;
    for (int i = 0; i < 2000; ++i) path += "$TELVORIN_BENCH_BIG";
    writeText(folder / "bigpath.ma", MayaAsciiWriter().reference(path, "big", "bigRN").text());
    printRow("reference path of a 120 kB variable x2000", folder / "bigpath.ma");
    return 0;
}
