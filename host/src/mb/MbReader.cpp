#include "SceneFileRead.h"

#include "ByteSource.h"
#include "ChunkWalker.h"
#include "MbSceneBuilder.h"

namespace host::files {

ReadResult readBinaryFile(FileRead& read) {
    mb::ByteSource source(read.input);
    mb::ChunkWalker walker(source, read.state.limits);
    if (!walker.start()) {
        read.report.errorAt(walker.errorOffset(), walker.error());
        return ReadResult::Unreadable;
    }
    mb::SceneBuilder builder(read, walker);
    builder.readTopGroup();
    if (read.state.fatal) return ReadResult::Fatal;
    if (builder.exceededNodeBudget()) return exceedNodeBudget(read, builder.budgetOffset());
    if (walker.failed()) {
        read.report.errorAt(walker.errorOffset(), walker.error());
        return ReadResult::Unreadable;
    }
    if (walker.trailingBytes() > 0) {
        read.report.warn(source.fileSize() - walker.trailingBytes(),
                         std::to_string(walker.trailingBytes()) + " bytes after the scene's top group are ignored");
    }
    return ReadResult::Read;
}

}  // namespace host::files
