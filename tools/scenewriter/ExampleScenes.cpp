#include "ExampleScenes.h"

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
    file.select(":time1").chunk("DBLE", std::string("o\0\x20\x3f\xf0\0\0\0\0\0\0", 11)).end();
    return file.bytes();
}

}  // namespace scenewriter
