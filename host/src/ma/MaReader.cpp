#include "SceneFileRead.h"

#include "MaLexer.h"
#include "MaSceneBuilder.h"

namespace host::files {

ReadResult readAsciiFile(FileRead& read) {
    ma::Lexer lexer(read.input, read.state.limits.maxStringBytes);
    if (!lexer.startsWithMayaAsciiHeader()) {
        read.report.errorAt(0, lexer.failed() ? lexer.error() : "not a Maya ASCII scene file (it does not start with \"//Maya ASCII\")");
        return ReadResult::Unreadable;
    }
    ma::BuilderEvents events;
    events.warn = [&read](std::uint64_t offset, const std::string& text) { read.report.warn(offset, text); };
    events.reference = read.reference;
    ma::SceneBuilder builder(read.scene, read.frame.prefix, read.state.limits.maxNodes, events);
    while (!read.state.fatal && lexer.nextStatement()) {
        if (!builder.statement(lexer)) break;
    }
    if (read.state.fatal) return ReadResult::Fatal;
    if (builder.exceededNodeBudget()) return exceedNodeBudget(read, builder.errorOffset());
    if (lexer.failed()) {
        read.report.errorAt(lexer.errorOffset(), lexer.error());
        return ReadResult::Unreadable;
    }
    return ReadResult::Read;
}

}  // namespace host::files
