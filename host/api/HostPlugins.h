#pragma once
// Plug-in modules and the commands they register.

#include "HostStatus.h"

#include <maya/MArgList.h>
#include <maya/MStatus.h>

#include <string>
#include <vector>

namespace host {

// Loads the module at path and calls its initializePlugin. The plug-in's name is the file
// name without its extension. Failures describe themselves, naming the file.
MStatus loadPlugin(const std::string& path);
// Calls the plug-in's uninitializePlugin and closes the module.
MStatus unloadPlugin(const std::string& name);
// Unloads every plug-in, newest first.
void unloadAllPlugins();

// Where the plug-in module called name may sit relative to the program, in the order to
// look: the build tree's and a Windows install's bin/../plugins/NAME.so (.mll on Windows),
// then an installed tree's bin/../lib/telvorin/plugins/NAME.so.
std::vector<std::string> pluginPlacesBesideProgram(const std::string& name);

bool isCommand(const std::string& name);
// Runs a registered command once with a fresh command object.
MStatus runCommand(const std::string& name, std::vector<std::string> arguments);
// What the last command run set as its result; empty when it set none.
const std::string& lastCommandResult();
void setCommandResult(std::string result);

// The argument list a command gets for these words.
MArgList argumentList(const std::vector<std::string>& words);

}  // namespace host
