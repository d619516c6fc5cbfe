/*
 * Writes a synthetic scene, its child scenes and the small files they name. writeScene fills one
 * SceneSink per scene file; sinkFor picks the ASCII or the binary one, each owning its output
 * stream and the writer over it. Children come first and draw on the shared count of documented
 * nodes; the main file then gets references, lights, textures, the remaining documented nodes and
 * last the meshes, until it reaches the wanted size. A sink finishes its file in its destructor,
 * so a file is complete only once its sink is gone. Names and values derive from indices, not from
 * chance, so runs can be compared.
 */
#include "SceneGenerator.h"

#include "MayaAsciiWriter.h"
#include "MayaBinaryWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace bench {
namespace {

using scenewriter::MayaAsciiWriter;
using scenewriter::MayaBinaryWriter;

constexpr unsigned kDocumentedNodesPerChild = 10;
// Must stay a multiple of 1000: AsciiSink writes whole thousands, and a remainder would make the
// last statement run past the size it announced.
constexpr int kVerticesPerMesh = 20000;

// Notes with text beyond ASCII and characters pages escape, so that conversion and escaping
// are on the measured path.
std::string notesFor(const std::string& name) {
    // The name goes into the brief and the to-do; the rest is the same for each node.
    // writeNamedFiles creates the crate.ma required here.
    return "\\brief Crate " + name + " for the harbour set, stacked by the north quay (Kai Nord, 北の岸壁).\n"
           "\\author Jo Marsh & Zoë Øster\n\\date 2026-12-01\n\\requires crate.ma\n"
           "\\notes Weathered planks; the lid shares one UV set with the body <lid> — \"as built\".\n"
           "\\todo weld the seam on " + name;
}

// Every fourth texture is tiled: a <UDIM> path beyond ASCII, with two tiles on disk.
std::string texturePath(unsigned index) {
    // Indices 3, 7, 11 and so on are tiled. writeNamedFiles searches for this same token, so the
    // two must change together.
    return index % 4 == 3 ? "sourceimages/tuile_été_" + std::to_string(index) + ".<UDIM>.png"
                          : "sourceimages/texture_" + std::to_string(index) + ".png";
}

std::string childTexturePath(unsigned child) { return "textures/prop_" + std::to_string(child) + ".png"; }

// Leaves a file holding one newline, replacing what was there. The folders come first because
// opening a stream creates none.
void touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).put('\n');
}

// The files the scene's textures and notes name, so that a checked run finds every one.
void writeNamedFiles(const std::string& folder, const SceneSpec& spec) {
    const std::filesystem::path root = std::filesystem::u8path(folder);
    touch(root / "crate.ma");
    for (unsigned child = 0; child < spec.childFiles; ++child) touch(root / childTexturePath(child));
    for (unsigned i = 0; i < spec.textures; ++i) {
        const std::string path = texturePath(i);
        const std::size_t token = path.find("<UDIM>");
        if (token == std::string::npos) {
            touch(root / std::filesystem::u8path(path));
            continue;
        }
        // 6 is the length of the token. Replacing in a copy keeps path whole for the second tile:
        // index 3 gives tuile_été_3.1001.png, then tuile_été_3.1002.png.
        for (const char* tile : {"1001", "1002"}) touch(root / std::filesystem::u8path(std::string(path).replace(token, 6, tile)));
    }
}

// What both formats can write; each call is one node (a mesh with its transform).
class SceneSink {
public:
    // Virtual because writeScene destroys sinks through this base, and the derived destructors
    // finish the files.
    virtual ~SceneSink() = default;
    virtual void reference(const std::string& path, const std::string& ns) = 0;
    virtual void mesh(const std::string& name, bool intermediate) = 0;
    virtual void documented(const std::string& name, const std::string& notes) = 0;
    virtual void texture(const std::string& name, const std::string& fileName) = 0;
    virtual void light(const std::string& name) = 0;
    // Has to grow with the meshes: writeScene's last loop stops only when this reaches
    // geometryBytes.
    virtual std::uintmax_t bytesWritten() = 0;
};

// Arrays go straight to out_, between statements written through file_, so this class counts on
// both reaching the stream in the order of the calls.
class AsciiSink : public SceneSink {
public:
    ~AsciiSink() override { file_.finish(); }
    AsciiSink(const std::string& path, bool applicationArrays)
        : out_(path, std::ios::binary), file_(out_), applicationArrays_(applicationArrays) {
        file_.raw("//Codeset: UTF-8\nrequires maya \"2024\";\ncurrentUnit -l centimeter -a degree -t film;\n");
        // Floats to eight digits, as the application writes them.
        if (applicationArrays_) out_.precision(8);
    }
    void reference(const std::string& path, const std::string& ns) override { file_.reference(path, ns, ns + "RN"); }
    void mesh(const std::string& name, bool intermediate) override {
        file_.node("transform", name).node("mesh", name + "Shape", name).raw("\tsetAttr -k off \".v\";\n");
        file_.setBoolean("io", intermediate);
        if (applicationArrays_) {
            applicationMesh();
            return;
        }
        // Vertices by the thousand, and every face in one statement.
        out_ << "\tsetAttr -s " << kVerticesPerMesh << " \".vt\";\n";
        // Twenty statements, from .vt[0:999] to .vt[19000:19999].
        for (int first = 0; first < kVerticesPerMesh; first += 1000) {
            out_ << "\tsetAttr \".vt[" << first << ":" << first + 999 << "]\"";
            for (int v = first; v < first + 1000; ++v) {
                // A vertex whose number divides by 7 starts a new line. Vertex 8 is written as
                // -0.4016 2 -1.14286.
                out_ << ((v % 7) ? " " : "\n\t\t") << -0.5 + (v % 97) * 0.0123 << " " << 0.25 * (v % 13) << " "
                     << -1.0 * (v % 31) / 7.0;
            }
            out_ << ";\n";
        }
        // 20000 vertices give 5000 four-sided faces, .fc[0:4999], with 20000 corners in all for
        // -ch.
        out_ << "\tsetAttr -s " << kVerticesPerMesh / 4 << " -ch " << kVerticesPerMesh << " \".fc[0:"
             << kVerticesPerMesh / 4 - 1 << "]\" -type \"polyFaces\" ";
        for (int f = 0; f < kVerticesPerMesh / 4; ++f) {
            // Face f takes the four numbers from 4f on, so none occurs twice: face 1 is "f 4 4 5 6
            // 7".
            out_ << "\n\t\tf 4 " << 4 * f << " " << 4 * f + 1 << " " << 4 * f + 2 << " " << 4 * f + 3;
        }
        out_ << ";\n";
    }
    void documented(const std::string& name, const std::string& notes) override {
        file_.node("transform", name).notes(notes);
    }
    void texture(const std::string& name, const std::string& fileName) override {
        file_.node("file", name).setString("ftn", fileName);
    }
    void light(const std::string& name) override { file_.node("transform", name).node("pointLight", name + "Shape", name); }
    std::uintmax_t bytesWritten() override { return file_.bytesWritten(); }

private:
    // A triangulated mesh of kVertices vertices, its arrays cut where the application cuts
    // them: statements of `perStatement` values, lines of `perLine`.
    void applicationMesh() {
        // Twice this must divide by 500, since the face loop below writes whole statements of 500.
        constexpr int kVertices = 2000;
        // Announces the array's size, then writes it in pieces. count, perStatement and perLine
        // are in elements, each of which writeValue writes as two or three numbers.
        const auto array = [&](const char* attribute, const char* type, int count, int perStatement, int perLine,
                               const auto& writeValue) {
            out_ << "\tsetAttr -s " << count << " \"." << attribute << "\";\n";
            for (int first = 0; first < count; first += perStatement) {
                // The last statement is cut at count: 2000 vertices by 166 end with
                // .vt[1992:1999].
                const int last = std::min(count, first + perStatement) - 1;
                out_ << "\tsetAttr \"." << attribute << "[" << first << ":" << last << "]\"" << type << " ";
                for (int i = first; i <= last; ++i) {
                    if (i > first && (i - first) % perLine == 0) out_ << "\n\t\t";
                    out_ << ' ';
                    writeValue(i);
                }
                out_ << ";\n";
            }
        };
        // The remainder by 997 scatters the values between -0.5 and just under 0.5, with enough
        // digits to use the set precision: i = 1 on axis 0 gives -0.49297893. The UVs add 0.5 to
        // start at 0.
        const auto coordinate = [&](int i, int axis) { return -0.5 + ((i * 7 + axis * 13) % 997) * 0.00100301; };
        out_ << "\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n";
        array("uvst[0].uvsp", " -type \"float2\"", kVertices, 250, 3,
              [&](int i) { out_ << coordinate(i, 0) + 0.5 << ' ' << coordinate(i, 1) + 0.5; });
        out_ << "\tsetAttr \".cuvs\" -type \"string\" \"map1\";\n";
        array("vt", "", kVertices, 166, 2,
              [&](int i) { out_ << coordinate(i, 0) << ' ' << coordinate(i, 1) << ' ' << coordinate(i, 2); });
        // Three edges leave each vertex, for the next one, two and three vertices on, wrapping at
        // the end: edge 5 is "1 4 0" and edge 5999 is "1999 2 0".
        array("ed", "", 3 * kVertices, 166, 6, [&](int i) { out_ << i / 3 << ' ' << (i / 3 + 1 + i % 3) % kVertices << " 0"; });
        array("n", " -type \"float3\"", 6 * kVertices, 166, 2,
              [&](int i) { out_ << coordinate(i, 2) << ' ' << coordinate(i, 0) << ' ' << coordinate(i, 1); });
        // Two triangles per vertex: 4000 faces with 12000 corners, matching the 6 * kVertices
        // normals above.
        out_ << "\tsetAttr -s " << 2 * kVertices << " -ch " << 6 * kVertices << " \".fc\";\n";
        for (int first = 0; first < 2 * kVertices; first += 500) {
            out_ << "\tsetAttr \".fc[" << first << ":" << first + 499 << "]\" -type \"polyFaces\" ";
            for (int f = first; f < first + 500; ++f) {
                const int a = f / 2;
                const int b = (a + 1) % kVertices;
                const int c = (a + 2) % kVertices;
                // A reversed edge is written as -(c + 1), since edge 0 could not carry a sign.
                // Face 2 has a = 1, so it gives "f 3 1 2 -4" and "mu 0 3 1 2 3".
                out_ << "\n\t\tf 3 " << a << ' ' << b << ' ' << -(c + 1) << "\n\t\tmu 0 3 " << a << ' ' << b << ' ' << c;
            }
            out_ << ";\n";
        }
    }

    // Declared before file_, which is built over it and so must be destroyed first.
    std::ofstream out_;
    MayaAsciiWriter file_;
    bool applicationArrays_;
};

class BinarySink : public SceneSink {
public:
    // The 256 KiB block is built once and written again for each mesh, which keeps the generator's
    // own work small.
    explicit BinarySink(const std::string& path)
        : out_(path, std::ios::binary), file_(MayaBinaryWriter::Variant::Iff64, out_), meshData_(256 << 10, '\x3f') {}
    ~BinarySink() override { file_.finish(); }
    void reference(const std::string& path, const std::string& ns) override { file_.reference(path, ns, ns + "RN"); }
    // One large mesh-data chunk and many small array chunks, flags and strings.
    void mesh(const std::string& name, bool intermediate) override {
        file_.node("XFRM", name).end();
        file_.node("DMSH", name + "Shape", name).setDouble("io", intermediate ? 1 : 0);
        // The explicit length keeps the zero bytes, the first of which would otherwise end the
        // string.
        file_.chunk("FLGS", std::string("vt\0\x28\0\0\x4e\x20", 8));
        const std::string uvs(16 * 2 * 4, '\x01');
        // 64 chunks of 16 UV pairs, from 0:15 to 1008:1023, each with 16 * 2 * 4 = 128 bytes of
        // values.
        for (int first = 0; first < 64 * 16; first += 16) {
            file_.chunk("FLT2", "uvst[0].uvsp[" + std::to_string(first) + ":" + std::to_string(first + 15) + "]" +
                                    std::string("\0\x20", 2) + uvs);
        }
        file_.setString("cuvs", "map1").chunk("MESH", meshData_).end();
    }
    void documented(const std::string& name, const std::string& notes) override {
        file_.node("XFRM", name).notes(notes).end();
    }
    void texture(const std::string& name, const std::string& fileName) override {
        file_.node("RTFT", name).setString("ftn", fileName).end();
    }
    void light(const std::string& name) override {
        file_.node("XFRM", name).end();
        file_.node("POIT", name + "Shape", name).end();
    }
    // On a failed stream tellp gives -1, which the cast turns into the largest value, so the mesh
    // loop ends instead of running on.
    std::uintmax_t bytesWritten() override { return static_cast<std::uintmax_t>(out_.tellp()); }

private:
    std::ofstream out_;
    MayaBinaryWriter file_;
    std::string meshData_;
};

std::unique_ptr<SceneSink> sinkFor(const std::string& path, const SceneSpec& spec, SceneFormat format) {
    if (format == SceneFormat::Binary) return std::make_unique<BinarySink>(path);
    return std::make_unique<AsciiSink>(path, spec.applicationArrays);
}

}  // namespace

const char* extensionOf(SceneFormat format) { return format == SceneFormat::Binary ? ".mb" : ".ma"; }

std::vector<std::string> writeScene(const std::string& folder, const SceneSpec& spec, SceneFormat format) {
    std::filesystem::create_directories(folder);
    const std::string extension = extensionOf(format);
    // The main path goes in first, though its file is written after the children.
    std::vector<std::string> paths{folder + "/scene" + extension};
    unsigned documentedInChildren = 0;
    for (unsigned child = 0; child < spec.childFiles; ++child) {
        const std::string name = "child_" + std::to_string(child) + extension;
        paths.push_back(folder + "/" + name);
        // The sink lives for one turn of the loop, so each child is finished before the next is
        // opened.
        auto sink = sinkFor(paths.back(), spec, format);
        sink->mesh("prop", false);
        sink->texture("propTexture", childTexturePath(child));
        // documentedInChildren runs on from child to child: 25 nodes over 3 children are shared
        // out as 10, 10 and 5.
        for (unsigned i = 0; i < kDocumentedNodesPerChild && documentedInChildren < spec.documentedNodes; ++i, ++documentedInChildren) {
            const std::string node = "part" + std::to_string(i);
            sink->documented(node, notesFor(node));
        }
    }
    auto sink = sinkFor(paths.front(), spec, format);
    for (unsigned child = 0; child < spec.childFiles; ++child) {
        // A bare file name, since the children lie beside the main file. The namespaces child0,
        // child1 and so on keep apart the node names that the children repeat.
        sink->reference("child_" + std::to_string(child) + extension, "child" + std::to_string(child));
    }
    for (unsigned i = 0; i < spec.lights; ++i) sink->light("lamp" + std::to_string(i));
    for (unsigned i = 0; i < spec.textures; ++i) {
        sink->texture("texture" + std::to_string(i), texturePath(i));
    }
    // Goes on where the children stopped: if they took 20 nodes, the first one here is crate20.
    for (unsigned i = documentedInChildren; i < spec.documentedNodes; ++i) {
        const std::string node = "crate" + std::to_string(i);
        sink->documented(node, notesFor(node));
    }
    // The size is checked before each mesh, so the file can end up to a mesh over, and a
    // geometryBytes of 0 writes none. Nodes already written count towards it. Meshes 0, 5, 10 and
    // so on are intermediate.
    for (int mesh = 0; sink->bytesWritten() < spec.geometryBytes; ++mesh) sink->mesh("mesh" + std::to_string(mesh), mesh % 5 == 0);
    writeNamedFiles(folder, spec);
    return paths;
}

}  // namespace bench
