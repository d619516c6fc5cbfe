// The module's boundary with the host: the entry points it calls on load and unload, and
// the API version the module is built for.

#include "SceneDocCommand.h"
#include "TelvorinVersion.h"

#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

#if defined(_WIN32)
#define TELVORIN_EXPORT extern "C" __declspec(dllexport)
#else
#define TELVORIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

constexpr const char kCommandName[] = "telvorin";

MPxCommand* createCommand() { return new telvorin::SceneDocCommand(); }

}  // namespace

TELVORIN_EXPORT const char MApiVersion[] = "600";

#if defined(_WIN32)
// The library's own load-time entry: it accepts the load and does nothing else. Declared
// here rather than through the platform's headers, which the plug-in's code does not use.
extern "C" int __stdcall DllMain(void*, unsigned long, void*) { return 1; }
#endif

// The entry points have C linkage, so that the host finds them by their plain names, and
// return a class, as the host's plug-in interface declares them: both compilers the plug-in
// is built with give MStatus the same layout on either side. clang warns about the pair.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

TELVORIN_EXPORT MStatus initializePlugin(MObject plugin) {
    MFnPlugin pluginFn(plugin, "telvorin", TELVORIN_VERSION, "Any");
    MStatus status = pluginFn.registerCommand(kCommandName, createCommand);
    if (!status) status.perror("registerCommand");
    return status;
}

TELVORIN_EXPORT MStatus uninitializePlugin(MObject plugin) {
    MFnPlugin pluginFn(plugin, "Unknown", "Unknown", "Any");
    MStatus status = pluginFn.deregisterCommand(kCommandName);
    if (!status) status.perror("deregisterCommand");
    return status;
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
