#pragma once
// The generated example scenes under examples/: the demo documents them, and a test keeps the
// committed files equal to what is written here.

#include <string>

namespace scenewriter {

// examples/dock.mb: a dock that references the crate, with notes on its transform and on a
// light, a texture, a material and an intermediate shape.
std::string dockScene();

// A .ma scene saved on Japanese Windows (code page 932): notes, an author, a to-do and a
// texture path in Japanese, one of them ending in the byte 0x5C, which the file escapes.
std::string japaneseScene();

}  // namespace scenewriter
