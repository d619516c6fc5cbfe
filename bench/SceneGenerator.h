#pragma once
// Writes benchmark scenes in either format: mesh-heavy geometry, documented nodes with notes
// of about 250 bytes (text beyond ASCII among them), file textures (some of <UDIM> tiles),
// lights, and referenced child files; and the files the textures and notes name, so that a
// checked run finds every one.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

enum class SceneFormat { Ascii, Binary };

struct SceneSpec {
    std::uintmax_t geometryBytes = 0;  // mesh data in the main file, about
    unsigned documentedNodes = 0;      // across the main file and its children
    unsigned textures = 0;
    unsigned lights = 0;
    unsigned childFiles = 0;           // referenced by the main file; a few documented nodes each
    // ASCII only: each mesh's arrays in statements of a few hundred values, as a file the
    // application saved has them (vertices, edges, normals, UVs and faces; some 140
    // statements a mesh), rather than vertices by the thousand and every face in one.
    bool applicationArrays = false;
};

// The extension of a format's files: ".ma" or ".mb".
const char* extensionOf(SceneFormat format);

// Writes folder/scene.EXT and its children folder/child_K.EXT; returns every path written,
// the main file first.
std::vector<std::string> writeScene(const std::string& folder, const SceneSpec& spec, SceneFormat format);

}  // namespace bench
