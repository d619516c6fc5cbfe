#include "CommandArguments.h"

namespace telvorin {

bool readArguments(const MArgList& arguments, CommandArguments& read) {
    for (unsigned i = 0; i < arguments.length(); ++i) {
        const std::string argument = arguments.asString(i).asChar();
        const bool isScene = argument == "-f";
        if (!isScene && argument != "-od") continue;
        if (++i == arguments.length()) return false;
        const std::string value = arguments.asString(i).asChar();
        if (isScene) {
            read.scenePaths.push_back(value);
        } else {
            // Empty means the current directory; anything else is used as a prefix.
            read.hasOutputDirectory = true;
            read.outputDirectory = value;
            if (!value.empty() && value.back() != '/') read.outputDirectory += '/';
        }
    }
    return true;
}

}  // namespace telvorin
