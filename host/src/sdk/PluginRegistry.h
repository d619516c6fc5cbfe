#pragma once
// What the host keeps of loaded plug-ins and the commands they registered.

#include <maya/MFnPlugin.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct PluginRecord {
    std::string name;
    std::string path;
    void* module = nullptr;
    MStatus (*uninitialize)(MObject) = nullptr;
};

struct RegisteredCommand {
    MCreatorFunction creator = nullptr;
    PluginRecord* owner = nullptr;
};

std::map<std::string, RegisteredCommand>& commandTable();
std::vector<std::unique_ptr<PluginRecord>>& loadedPlugins();

}  // namespace host
