#pragma once
// The host's one channel to the user. Everything the host or a plug-in shows goes through
// the current sink; the default sink writes to standard error.

#include <functional>
#include <string>

namespace host {

enum class Severity { Warning, Error };

using MessageSink = std::function<void(Severity, const std::string&)>;

// Installs sink (an empty one restores the default) and returns the one it replaces.
MessageSink setMessageSink(MessageSink sink);

void report(Severity severity, const std::string& text);

}  // namespace host
