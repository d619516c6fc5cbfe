#pragma once
// What the host program shares between its two front ends: splitting script lines, and
// running commands with exit statuses a script can rely on.

#include <string>
#include <vector>

namespace host {

enum ExitStatus { kExitSucceeded = 0, kExitCommandFailed = 1, kExitUsage = 2 };

// Splits one script line into words: blanks separate, double quotes group (with the escapes
// \n \t \r \" \\; any other backslash pair stays as both bytes), and "//" at the start of a
// word comments out the rest of the line. False, with error set, for an unterminated quote.
bool splitCommandLine(const std::string& line, std::vector<std::string>& words, std::string& error);

// Runs one command: kExitUsage when no such command is registered (reported, with where
// prefixed), kExitCommandFailed when it returns failure, kExitSucceeded otherwise.
ExitStatus runCommandLine(std::vector<std::string> words, const std::string& where);

// Runs each line of the script: plug-in commands and the built-ins "loadPlugin PATH" and
// "unloadPlugin NAME". Stops at the first line that cannot be run (kExitUsage); otherwise
// kExitCommandFailed when any command failed.
ExitStatus runScript(const std::string& scriptPath);

}  // namespace host
