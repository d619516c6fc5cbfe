#pragma once
// The host's one channel to the user. Everything the host or a plug-in shows goes through
// the current sink, as the user is to read it; the default sink writes it to standard error.

#include <functional>
#include <string>

namespace host {

enum class Severity { Warning, Error };

using MessageSink = std::function<void(Severity, const std::string&)>;

// Installs sink (an empty one restores the default) and returns the one it replaces.
MessageSink setMessageSink(MessageSink sink);

// The host's own messages, one line each in the form compilers use: "PLACE: warning: TEXT"
// or "PLACE: error: TEXT", where PLACE is a file with its line or offset ("a.ma:3",
// "b.mb: offset 96"), a file, or, when empty, the program's name. Control bytes (a file's
// names, paths and values quoted in them) are shown as \xHH, so that a file cannot drive the
// terminal; a final line feed is the message's line end. Any message is cut at 4 KiB, with
// "...".
void report(Severity severity, const std::string& place, const std::string& text);
// Whether key is met for the first time since the run began, for messages said once a run.
bool firstInRun(const std::string& key);
// A command's run begins: every key is new again.
void beginRun();
// Counts the runs begun, for what is kept only as long as one run.
unsigned long long runNumber();

// The name messages of no file are placed under; "host" until a program sets its own.
void setProgramName(std::string name);
// text with its control bytes shown as \xHH, a final line feed kept.
std::string withControlBytesShown(const std::string& text);
// What a plug-in displays: as given, cut at 4 KiB.
void reportAsGiven(Severity severity, const std::string& text);

}  // namespace host
