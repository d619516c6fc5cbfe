/*
 * Reads a binary file by walking its chunks and handing the top group to the form reader, then
 * turns the way that ended into a ReadResult.
 */
#include "FileReading.h"

#include "ByteSource.h"
#include "ChunkWalker.h"
#include "FormReader.h"

namespace host::files {

ReadResult readBinaryFile(FileReading& read) {
    mb::ByteSource source(read.input);
    mb::ChunkWalker walker(source, read.state.limits);
    if (!walker.start()) {
        read.report.errorAt(walker.errorOffset(), walker.error());
        return ReadResult::Unreadable;
    }
    mb::FormReader forms(read, walker);
    forms.readTopGroup();
    if (read.state.fatal) return ReadResult::Fatal;
    if (walker.failed()) {
        read.report.errorAt(walker.errorOffset(), walker.error());
        return ReadResult::Unreadable;
    }
    if (walker.trailingBytes() > 0) {
        // Points at the first byte left over: 12 trailing bytes in a file of 1000 are warned of at
        // offset 988.
        read.report.warn(source.fileSize() - walker.trailingBytes(),
                         problem<ReadProblem::TrailingBytes>(std::to_string(walker.trailingBytes())));
    }
    return ReadResult::Read;
}

}  // namespace host::files
