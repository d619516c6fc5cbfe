/*
 * Builds two small scenes in memory by chaining calls on a writer, one binary and one ASCII, and
 * returns the finished bytes without touching the disk. Parents are named by string and are
 * written before their children. Binary nodes are each closed with end(), which the ASCII writer
 * does not need.
 */
#include "ExampleScenes.h"

#include "MayaAsciiWriter.h"
#include "MayaBinaryWriter.h"

namespace scenewriter {

std::string dockScene() {
    MayaBinaryWriter file(MayaBinaryWriter::Variant::Iff64);
    file.reference("crate.ma", "crate", "crateRN");
    file.node("XFRM", "persp", "", true).end();
    file.node("XFRM", "dock")
        .notes("Harbour dock, saved as a binary scene.\n\\author Jo Marsh\n\\date 2026-12-20\n"
               "\\requires crate.ma\n\\notes Planks and piles share one texture set.\n"
               "\\todo replace the pile caps")
        .end();
    file.node("DMSH", "dockShape", "dock").setDouble("io", 0).end();
    file.node("DMSH", "dockShapeOrig", "dock").setDouble("io", 1).end();
    file.node("RLAM", "dock_wood").end();
    file.node("RTFT", "dock_planks").setString("ftn", "sourceimages/dock_planks.png").end();
    file.node("XFRM", "lantern", "dock").end();
    file.node("POIT", "lanternShape", "lantern").notes("\\brief Lantern at the end of the pier.\n\\todo animate the flicker").end();
    // The length is spelled out because the data holds zero bytes, at which a plain literal would
    // be cut: five bytes and six zeros make 11.
    file.select(":time1").chunk("DBLE", std::string("o\0\x20\x3f\xf0\0\0\0\0\0\0", 11)).end();
    return file.bytes();
}

std::string japaneseScene() {
    MayaAsciiWriter file;
    // Written before any node, so that it directly follows the header line.
    file.raw("//Codeset: 932\n");
    // "hull" with a brief (Japanese notes), an author (Takahashi) and a to-do (weld the hull),
    // and a texture "texture/wood.png" whose katakana holds 0x5C bytes.
    file.node("transform", "hull")
        .notes("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x81\x83\x82 \x83\x5c\x81\x5b\x83\x58\n\\author \x8d\x82\x8b\xb4\n"
               "\\todo \x91\x44\x91\xcc\x82\xcc\x97\x6e\x90\xda");
    file.node("file", "wood").setString("ftn", "\x83\x65\x83\x4e\x83\x58\x83\x60\x83\x83/\x96\xd8.png");
    return file.text();
}

}  // namespace scenewriter
