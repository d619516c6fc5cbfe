/*
 * Loads plug-in modules, keeps the table of commands they register and runs those commands.
 * loadPlugin lists a record and then calls the module's initializePlugin with a handle to it;
 * commands registered through that handle carry the record's address as their owner. runCommand
 * makes a new command object from the registered creator for each run, and the result text stays
 * in one shared string until it is next set. Closing a plug-in removes its commands first, then
 * its record, then its module.
 */
#include "HostPlugins.h"

#include "HostAccess.h"
#include "HostMessages.h"
#include "HostStatus.h"
#include "ModuleLoader.h"
#include "PluginRegistry.h"
#include "ReaderRegistry.h"


#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

namespace host {

std::map<std::string, RegisteredCommand>& commandTable() {
    static std::map<std::string, RegisteredCommand> table;
    return table;
}

std::vector<std::unique_ptr<PluginRecord>>& loadedPlugins() {
    static std::vector<std::unique_ptr<PluginRecord>> plugins;
    return plugins;
}

namespace {

using EntryPoint = MStatus (*)(MObject);

std::string pluginNameOf(const std::string& path) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken. The name then ends at its first dot: "dir/tool.1.so" gives "tool", while ".tool"
    // stays whole because its dot is at 0.
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    const std::size_t dot = name.find('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void forgetCommandsOf(const PluginRecord* plugin) {
    auto& table = commandTable();
    for (auto entry = table.begin(); entry != table.end();) {
        // erase returns the entry after the removed one, so the loop header must not advance as
        // well.
        entry = entry->second.owner == plugin ? table.erase(entry) : std::next(entry);
    }
}

// Drops the record and closes its module; the module's commands go first so that no
// creator outlives its code.
void closePlugin(PluginRecord* plugin) {
    forgetCommandsOf(plugin);
    // Copied out because the erase below destroys the record that holds it.
    ModuleHandle module = plugin->module;
    auto& plugins = loadedPlugins();
    plugins.erase(std::remove_if(plugins.begin(), plugins.end(),
                                 [plugin](const auto& held) { return held.get() == plugin; }),
                  plugins.end());
    closeModule(module);
}

PluginRecord* findPlugin(const std::string& name) {
    for (const auto& plugin : loadedPlugins()) {
        if (plugin->name == name) return plugin.get();
    }
    return nullptr;
}

}  // namespace

MStatus loadPlugin(const std::string& path) {
    const std::string name = pluginNameOf(path);
    // Names are compared without folder or extension, so "a/tool.so" and "b/tool.so" cannot be
    // loaded together.
    if (findPlugin(name)) {
        return failedStatus(path + ": a plug-in named \"" + name + "\" is already loaded");
    }
    std::string error;
    ModuleHandle module = openModule(path, error);
    if (!module) return failedStatus(path + ": cannot load plug-in: " + error);
    auto initialize = reinterpret_cast<EntryPoint>(moduleSymbol(module, "initializePlugin"));
    auto uninitialize = reinterpret_cast<EntryPoint>(moduleSymbol(module, "uninitializePlugin"));
    auto apiVersion = static_cast<const char*>(moduleSymbol(module, "MApiVersion"));
    if (!initialize || !uninitialize || !apiVersion) {
        closeModule(module);
        return failedStatus(path +
                                   ": not a plug-in: it lacks initializePlugin, uninitializePlugin "
                                   "or MApiVersion");
    }

    auto record = std::make_unique<PluginRecord>();
    record->name = name;
    record->path = path;
    record->module = module;
    record->uninitialize = uninitialize;
    PluginRecord* plugin = record.get();
    // Listed before initializePlugin runs. The list holds pointers, so the record keeps its
    // address when the vector grows, and the handle and the command owners stay valid.
    loadedPlugins().push_back(std::move(record));

    const MStatus status = initialize(HostAccess::pluginHandle(plugin));
    if (!status) {
        // This also takes away commands that were registered before the failure.
        closePlugin(plugin);
        return failedStatus(path + ": initializePlugin failed");
    }
    return MStatus::kSuccess;
}

MStatus unloadPlugin(const std::string& name) {
    PluginRecord* plugin = findPlugin(name);
    if (!plugin) return failedStatus("no plug-in named \"" + name + "\" is loaded");
    const MStatus status = plugin->uninitialize(HostAccess::pluginHandle(plugin));
    // A plug-in that reports failure stays listed, with its module open and its remaining commands
    // in the table.
    if (!status) return failedStatus(plugin->path + ": uninitializePlugin failed");
    closePlugin(plugin);
    return MStatus::kSuccess;
}

void unloadAllPlugins() {
    // The last loaded goes first. The returned status is passed over, so a plug-in that reports
    // failure is closed too and the list shrinks at each turn.
    while (!loadedPlugins().empty()) {
        PluginRecord* newest = loadedPlugins().back().get();
        newest->uninitialize(HostAccess::pluginHandle(newest));
        closePlugin(newest);
    }
}

namespace {
std::string& commandResult() {
    static std::string result;
    return result;
}
}  // namespace

const std::string& lastCommandResult() { return commandResult(); }

void setCommandResult(std::string result) { commandResult() = std::move(result); }

bool isCommand(const std::string& name) { return commandTable().count(name) != 0; }

MStatus runCommand(const std::string& name, std::vector<std::string> arguments) {
    auto entry = commandTable().find(name);
    if (entry == commandTable().end()) return failedStatus("unknown command \"" + name + "\"");
    std::unique_ptr<MPxCommand> command(entry->second.creator());
    if (!command) return failedStatus("command \"" + name + "\" could not be created");
    // The run begins only once the command object exists: an unknown name or a null from the
    // creator leaves the previous result in place.
    beginRun();
    setCommandResult("");
    // What the run's files left out is said at its end, however it ends.
    struct LeftOutReported {
        // Declared after command, so it is destroyed first, while the command object still exists,
        // whether execute returns or throws.
        ~LeftOutReported() { reportWarningsLeftOut(); }
    } leftOutReported;
    try {
        return command->execute(HostAccess::argList(std::move(arguments)));
    } catch (const std::exception& error) {
        return failedStatus("command \"" + name + "\" failed: " + error.what());
    } catch (...) {
        return failedStatus("command \"" + name + "\" failed with an unknown exception");
    }
}

MArgList argumentList(const std::vector<std::string>& words) { return HostAccess::argList(words); }

std::vector<std::string> pluginPlacesBesideProgram(const std::string& name) {
    namespace fs = std::filesystem;
    const std::string self = programPath();
    // For a program at /opt/x/bin/host the first place is under /opt/x/plugins and the second
    // under /opt/x/lib. Without a program path both start from the current folder. Neither place
    // is checked for a file here.
    const fs::path folder = self.empty() ? fs::path(".") : fs::u8path(self).parent_path();
    const fs::path file = fs::u8path(name + pluginExtension());
    return {(folder / ".." / "plugins" / file).lexically_normal().u8string(),
            (folder / ".." / "lib" / "telvorin" / "plugins" / file).lexically_normal().u8string()};
}

}  // namespace host
