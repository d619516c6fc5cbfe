/*
 * Reads one Maya ASCII file from its header to its end line. One lexer is shared with a
 * StatementReader, so the loop here moves it to a statement and the reader consumes that statement
 * from the same stream. After the loop a fatal stop is returned ahead of a lexer failure, and the
 * missing end line is looked at only when neither happened.
 */
#include "FileReading.h"

#include "MaLexer.h"
#include "StatementReader.h"

namespace host::files {

ReadResult readAsciiFile(FileReading& read) {
    ma::Lexer lexer(read.input, read.state.limits.maxStringBytes);
    if (!lexer.startsWithMayaAsciiHeader()) {
        if (lexer.failed()) {
            read.report.errorAt(lexer.errorOffset(), lexer.error());
        } else if (read.input.size() == 0) {
            read.report.errorAt(0, problem<ReadProblem::EmptyFile>("Maya ASCII"));
        } else {
            read.report.errorAt(0, problem<ReadProblem::NotAScene>("Maya ASCII", "it does not start with \"//Maya ASCII\""));
        }
        return ReadResult::Unreadable;
    }
    ma::StatementReader statements(read, lexer);
    bool declared = false;
    while (!read.state.fatal && lexer.nextStatement()) {
        // The code page stands in comments before the first statement, so it is known once
        // nextStatement has returned, and it is declared before that statement can set a string.
        if (!declared) {
            read.text.declare(lexer.declaredCodePage(), lexer.codePageOffset());
            declared = true;
        }
        if (!statements.statement()) break;
    }
    if (read.state.fatal) return ReadResult::Fatal;
    if (lexer.failed()) {
        read.report.errorAt(lexer.errorOffset(), lexer.error());
        return ReadResult::Unreadable;
    }
    if (!lexer.sawEndLine()) read.report.warn(lexer.endOffset() - 1, problem<ReadProblem::NoEndLine>());
    return ReadResult::Read;
}

}  // namespace host::files
