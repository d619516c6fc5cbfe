/*
 * Opens, queries and closes shared objects through the dl functions, and finds the running program
 * through the /proc/self/exe link.
 */
#include "ModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace host {

ModuleHandle openModule(const std::string& path, std::string& error) {
    // Without a slash dlopen would search the library path instead of opening this file.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW resolves undefined symbols here, so a module lacking one fails now, not at its
    // first call; RTLD_LOCAL keeps its symbols from later modules.
    void* module = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = why ? why : "unknown error";
    }
    return module;
}

void* moduleSymbol(ModuleHandle module, const char* name) { return dlsym(module, name); }

void closeModule(ModuleHandle module) { dlclose(module); }

const char* pluginExtension() { return ".so"; }

std::string programPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace host
