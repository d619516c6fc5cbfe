/*
 * Passes each reported message to one process-wide sink, which is standard error until another is
 * set.
 */
#include "HostMessages.h"

#include <cstdio>
#include <utility>

namespace host {
namespace {

void writeToStandardError(Severity severity, const std::string& text) {
    std::string line = severity == Severity::Warning ? "warning: " + text : text;
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

MessageSink& currentSink() {
    static MessageSink sink = writeToStandardError;
    return sink;
}

}  // namespace

// Hands back the sink it replaces, so that a caller can restore it later; an empty sink selects
// standard error again.
MessageSink setMessageSink(MessageSink sink) {
    if (!sink) sink = writeToStandardError;
    return std::exchange(currentSink(), std::move(sink));
}

void report(Severity severity, const std::string& text) { currentSink()(severity, text); }

}  // namespace host
