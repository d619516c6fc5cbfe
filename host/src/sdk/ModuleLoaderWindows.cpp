/*
 * Opens, queries and closes DLLs through the Win32 loader, turning its error codes into text for
 * the caller.
 */
#include "ModuleLoader.h"

#include <windows.h>

namespace host {
namespace {

// Must run right after the failed call, before another API call can change the thread's last
// error. The system allocates the text, which is freed once copied; if it had no text for code 5,
// the result would be "error 5".
std::string lastErrorText() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) message.pop_back();
    return message;
}

}  // namespace

ModuleHandle openModule(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) error = lastErrorText();
    return reinterpret_cast<ModuleHandle>(module);
}

void* moduleSymbol(ModuleHandle module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

void closeModule(ModuleHandle module) { FreeLibrary(reinterpret_cast<HMODULE>(module)); }

const char* pluginExtension() { return ".mll"; }

std::string programPath() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A length equal to the buffer size means the path was cut off, so it counts as not found.
    return length == 0 || length == sizeof path ? std::string() : std::string(path, length);
}

}  // namespace host
