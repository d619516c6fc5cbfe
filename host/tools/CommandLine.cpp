/*
 * Splits command lines into words, runs them as plug-in commands, and feeds whole scripts through
 * the same steps. runScript reads one bounded line at a time from a file or standard input, and
 * each goes through splitCommandLine to a built-in or to runCommandLine. One exit status is
 * carried across the lines and only gets worse; a line that cannot be run ends the script, while a
 * command that fails does not.
 */
#include "CommandLine.h"

#include "HostMessages.h"
#include "HostPlugins.h"
#include "MayaFiles.h"
#include "StringEscapes.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace host {
namespace {

// Carriage return counts as blank, so CRLF scripts, read in binary, leave none on an unquoted last
// word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Script lines are short; a longer one is refused rather than read into memory.
constexpr std::size_t kLongestScriptLine = std::size_t(1) << 20;

enum class LineRead { Line, TooLong, End };

// End is returned only when no byte was left: a, newline, b gives the lines a and b, then End,
// though b has no newline.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    char c = 0;
    bool any = false;
    while (in.get(c)) {
        any = true;
        if (c == '\n') return LineRead::Line;
        // Tested after the newline, so a line of exactly the limit still passes.
        if (line.size() == kLongestScriptLine) return LineRead::TooLong;
        line += c;
    }
    return any ? LineRead::Line : LineRead::End;
}

// Relies on the ExitStatus values rising with severity, 0 to 2.
ExitStatus worse(ExitStatus a, ExitStatus b) { return a > b ? a : b; }

// Runs one script line; false when the script must stop there.
bool runScriptLine(const std::string& line, const std::string& where, ExitStatus& result) {
    std::vector<std::string> words;
    std::string error;
    if (!splitCommandLine(line, words, error)) {
        report(Severity::Error, where, error);
        result = kExitUsage;
        return false;
    }
    if (words.empty()) return true;
    const bool builtin = words[0] == "loadPlugin" || words[0] == "unloadPlugin";
    if (builtin && words.size() != 2) {
        report(Severity::Error, where, words[0] + " takes one argument");
        result = kExitUsage;
        return false;
    }
    if (words[0] == "dirmap") {
        if (words.size() != 3 || words[1].empty()) {
            report(Severity::Error, where, "dirmap takes a folder and the folder it is found in");
            result = kExitUsage;
            return false;
        }
        addDirectoryMapping({words[1], words[2]});
        return true;
    }
    if (words[0] == "loadPlugin") {
        const MStatus status = loadPlugin(words[1]);
        if (status) return true;
        report(Severity::Error, where, describe(status));
        result = kExitUsage;
        return false;
    }
    if (words[0] == "unloadPlugin") {
        const MStatus status = unloadPlugin(words[1]);
        // Unlike a failed load, this lets the script go on; the failure shows in the exit status.
        if (!status) {
            report(Severity::Error, where, describe(status));
            result = worse(result, kExitCommandFailed);
        }
        return true;
    }
    const ExitStatus status = runCommandLine(words, where);
    result = worse(result, status);
    return status != kExitUsage;
}

}  // namespace

bool splitCommandLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        // Looked at only where a word starts, so a//b stays whole and a quoted "//" is kept.
        if (line.compare(i, 2, "//") == 0) break;
        std::string word;
        bool quoted = false;
        // Quotes may open and close inside a word: ab"c d"e is the one word abc de, and "" is an
        // empty word.
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            const char c = line[i++];
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && i < line.size()) {
                // Outside quotes a backslash is an ordinary character, so C:\scenes needs no
                // doubling there.
                appendEscape(word, line[i++]);
            } else {
                word += c;
            }
        }
        if (quoted) {
            error = "unterminated string";
            return false;
        }
        words.push_back(word);
    }
    return true;
}

// words must not be empty: its first word is the command's name, the rest its arguments.
ExitStatus runCommandLine(std::vector<std::string> words, const std::string& where) {
    if (!isCommand(words[0])) {
        report(Severity::Error, where, "unknown command \"" + words[0] + "\"");
        return kExitUsage;
    }
    // The words are moved on, not copied: a run's list of a million scenes is held once.
    const std::string name = std::move(words[0]);
    words.erase(words.begin());
    return runCommand(name, std::move(words)) ? kExitSucceeded : kExitCommandFailed;
}

ExitStatus runScript(const std::string& scriptPath) {
    std::ifstream file;
    const bool fromStandardInput = scriptPath == "-";
    if (!fromStandardInput) {
        // A folder, a device or a FIFO is no script; opening one could block.
        std::error_code error;
        // status follows links, so a link to a regular file is accepted.
        const auto status = std::filesystem::status(std::filesystem::u8path(scriptPath), error);
        if (status.type() != std::filesystem::file_type::regular) {
            report(Severity::Error, scriptPath, "cannot open script: " +
                                        (error ? error.message() : std::string("not a regular file")));
            return kExitUsage;
        }
        file.open(std::filesystem::u8path(scriptPath), std::ios::binary);
        if (!file) {
            report(Severity::Error, scriptPath, std::string("cannot open script: ") + std::strerror(errno));
            return kExitUsage;
        }
    }
    std::istream& script = fromStandardInput ? std::cin : file;
    const std::string name = fromStandardInput ? "<stdin>" : scriptPath;
    ExitStatus result = kExitSucceeded;
    std::string line;
    for (unsigned lineNumber = 1;; ++lineNumber) {
        const LineRead read = readLine(script, line);
        if (read == LineRead::End) break;
        const std::string where = name + ":" + std::to_string(lineNumber);
        if (read == LineRead::TooLong) {
            report(Severity::Error, where, "line longer than " + std::to_string(kLongestScriptLine >> 20) + " MiB");
            return kExitUsage;
        }
        // On false, result already holds kExitUsage.
        if (!runScriptLine(line, where, result)) break;
    }
    return result;
}

}  // namespace host
