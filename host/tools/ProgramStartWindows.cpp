#include "ProgramStart.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>

namespace host {
namespace {

std::string utf8(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return "";
    std::string text(static_cast<std::size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], size, nullptr, nullptr);
    return text;
}

}  // namespace

// The C runtime gives every program its three standard streams; nothing to do.
void openClosedStandardStreams() {}

// The C runtime's heap keeps what is freed.
void keepFreedMemoryForReuse() {}

bool standardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace host
