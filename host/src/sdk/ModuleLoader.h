#pragma once
// Loadable modules and the running program's place, behind one small interface: the rest
// of the host does not know the platform. One implementation per platform.

#include <string>

namespace host {

using ModuleHandle = void*;

// Opens the module at path; nullptr with error set (the system's reason) when it cannot.
ModuleHandle openModule(const std::string& path, std::string& error);
// The address of an exported function or data; nullptr when the module has none of that name.
void* moduleSymbol(ModuleHandle module, const char* name);
void closeModule(ModuleHandle module);

// The file name extension of plug-in modules on this platform: ".so" or ".mll".
const char* pluginExtension();
// The path of the running program; empty when it cannot be found.
std::string programPath();

}  // namespace host
