/*
 * Writes a small tree of Maya ASCII scenes and texture files for tests to run on. Scene text is
 * built in a MayaAsciiWriter and saved with writeFile, which also makes the folders. References
 * are relative to the folder of the scene that holds them: from lib/rigs/chair,
 * ../../props/chair/model.ma is lib/props/chair/model.ma.
 */
#include "SmallLibrary.h"

#include "MayaAsciiWriter.h"
#include "TestSupport.h"

namespace testing_support {

void writeSmallLibrary() {
    using scenewriter::MayaAsciiWriter;
    // One project: file names are written from its folder, as a studio's are.
    writeFile("lib/workspace.mel", "");
    writeFile("lib/props/chair/tex/wood.png", "png");
    writeFile("lib/sourceimages/rope.png", "png");
    MayaAsciiWriter chair;
    chair.node("transform", "chair").notes("\\brief A kitchen chair. \\author Ann Lee \\author Bo Chen \\todo glue the legs");
    chair.node("file", "woodTex").setString("ftn", "props/chair/tex/wood.png");
    // The folder does not exist here, but the file name matches lib/sourceimages/rope.png.
    chair.node("file", "ropeTex").setString("ftn", "/old/server/props/rope.png");
    writeFile("lib/props/chair/model.ma", chair.text());

    MayaAsciiWriter table;
    table.node("transform", "table").notes("\\brief A table. \\author Bo Chen \\todo varnish the top \\todo level the feet");
    // No varnish.png is written, which makes this the missing texture.
    table.node("file", "topTex").setString("ftn", "props/table/tex/varnish.png");
    writeFile("lib/props/table/model.ma", table.text());

    MayaAsciiWriter rig;
    rig.reference("../../props/chair/model.ma", "chairModel", "chairModelRN");
    rig.node("transform", "rig").notes("\\brief The chair's rig. \\author Ann Lee \\requires ../../props/table/model.ma, for its height.");
    writeFile("lib/rigs/chair/rig.ma", rig.text());

    MayaAsciiWriter shot;
    shot.reference("../../rigs/chair/rig.ma", "chair", "chairRN");
    shot.reference("../../props/table/model.ma", "table", "tableRN", true);
    shot.node("transform", "shot").notes("\\brief Shot 010. \\todo block the camera");
    writeFile("lib/shots/sh010/shot.ma", shot.text());

    // Ends inside the quoted node name, with neither closing quote nor semicolon, so it cannot be
    // read as a whole scene.
    writeFile("lib/shots/sh010/broken.ma", "//Maya ASCII 2024 scene\ncreateNode transform -n \"cut");
}

}  // namespace testing_support
