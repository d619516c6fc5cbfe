/*
 * Sends the host's warnings and errors to one replaceable sink, standard error by default, and
 * remembers which message keys a run has already used. report builds and escapes a line, while
 * reportAsGiven passes its text on unescaped; both cut it to length. The sink, program name and
 * keys are process-wide, and beginRun resets only the keys.
 */
#include "HostMessages.h"

#include <atomic>
#include <cstdio>
#include <set>
#include <utility>

namespace host {
namespace {

void writeToStandardError(Severity, const std::string& text) {
    std::string line = text;
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

MessageSink& currentSink() {
    static MessageSink sink = writeToStandardError;
    return sink;
}

}  // namespace

// An empty sink brings standard error back; the sink returned is the previous one, so a caller can
// restore it later.
MessageSink setMessageSink(MessageSink sink) {
    if (!sink) sink = writeToStandardError;
    return std::exchange(currentSink(), std::move(sink));
}

namespace {

constexpr std::size_t kLongestMessage = 4096;

std::string cut(std::string text) {
    // A text of 5000 bytes keeps its first 4093 and gets "...", 4096 in all.
    if (text.size() > kLongestMessage) text.replace(kLongestMessage - 3, std::string::npos, "...");
    return text;
}

std::string& programName() {
    static std::string name = "host";
    return name;
}

}  // namespace

// A tab becomes the four characters \x09; only a newline at the very end stays as it is.
std::string withControlBytesShown(const std::string& text) {
    const bool lineEnd = !text.empty() && text.back() == '\n';
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i + (lineEnd ? 1 : 0) < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        } else {
            shown += text[i];
        }
    }
    return lineEnd ? shown + '\n' : shown;
}

void setProgramName(std::string name) { programName() = std::move(name); }

void report(Severity severity, const std::string& place, const std::string& text) {
    const std::string line = (place.empty() ? programName() : place) +
                             (severity == Severity::Warning ? ": warning: " : ": error: ") + text;
    // Escaping comes first because it lengthens the text, so the limit holds for what the sink
    // receives.
    currentSink()(severity, cut(withControlBytesShown(line)));
}

void reportAsGiven(Severity severity, const std::string& text) { currentSink()(severity, cut(text)); }

namespace {
std::set<std::string>& keysOfRun() {
    static std::set<std::string> keys;
    return keys;
}
// Read on the threads that read scenes ahead, which keep what they find for one run.
std::atomic<unsigned long long>& runsBegun() {
    static std::atomic<unsigned long long> runs{0};
    return runs;
}
}  // namespace

bool firstInRun(const std::string& key) { return keysOfRun().insert(key).second; }

void beginRun() {
    keysOfRun().clear();
    ++runsBegun();
}

unsigned long long runNumber() { return runsBegun(); }

}  // namespace host
