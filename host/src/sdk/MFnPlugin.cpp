/*
 * Lets a plug-in add its commands to the shared command table and take them out again. The handle
 * given to the constructor leads to the plug-in's record, which becomes the owner of each command;
 * the three strings are not used.
 */
#include <maya/MFnPlugin.h>

#include "HostAccess.h"
#include "HostStatus.h"
#include "PluginRegistry.h"

MFnPlugin::MFnPlugin(MObject& plugin, const char*, const char*, const char*) : plugin_(plugin) {}

MStatus MFnPlugin::registerCommand(const MString& name, MCreatorFunction creator) {
    host::PluginRecord* owner = HostAccess::plugin(plugin_);
    const std::string commandName = name.asChar();
    if (!owner) return host::failedStatus("no plug-in to register command \"" + commandName + "\" for");
    if (commandName.empty() || !creator) {
        return host::failedStatus("a command needs a name and a creator");
    }
    // emplace leaves a taken name with its first owner, and entry then points at that command,
    // which is how the message can name the other plug-in.
    auto [entry, inserted] = host::commandTable().emplace(commandName, host::RegisteredCommand{creator, owner});
    if (!inserted) {
        return host::failedStatus("command \"" + commandName + "\" is already registered by plug-in \"" +
                                   entry->second.owner->name + "\"");
    }
    return MStatus::kSuccess;
}

MStatus MFnPlugin::deregisterCommand(const MString& name) {
    host::PluginRecord* owner = HostAccess::plugin(plugin_);
    const std::string commandName = name.asChar();
    auto& table = host::commandTable();
    auto entry = table.find(commandName);
    // Only the owner may remove a command, so one plug-in cannot drop another's.
    if (!owner || entry == table.end() || entry->second.owner != owner) {
        return host::failedStatus("command \"" + commandName + "\" is not registered by this plug-in");
    }
    table.erase(entry);
    return MStatus::kSuccess;
}
