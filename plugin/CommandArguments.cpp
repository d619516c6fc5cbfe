#include "CommandArguments.h"

namespace telvorin {

bool takesValue(const std::string& flag) { return flag == "-f" || flag == "-od" || flag == "-json"; }

bool readArguments(const MArgList& arguments, CommandArguments& read) {
    for (unsigned i = 0; i < arguments.length(); ++i) {
        const std::string argument = arguments.asString(i).asChar();
        if (argument == "-check") read.check = true;
        if (!takesValue(argument)) continue;
        if (++i == arguments.length()) return false;
        const std::string value = arguments.asString(i).asChar();
        if (argument == "-f") {
            read.scenePaths.push_back(value);
        } else if (argument == "-json") {
            read.reportPath = value;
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
