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

// The host's own messages: control bytes (a file's names, paths and values quoted in them)
// are shown as \xHH, so that a file cannot drive the terminal; a final line feed is the
// message's line end. A warning is shown after "warning: ". Any message is cut at 4 KiB,
// with "...".
void report(Severity severity, const std::string& text);
// What a plug-in displays: as given, cut at 4 KiB.
void reportAsGiven(Severity severity, const std::string& text);

}  // namespace host
