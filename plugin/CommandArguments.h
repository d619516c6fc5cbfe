#pragma once
// The command's argument pass: "-f PATH" (repeatable) and "-od DIR" (last one wins).
// Reading arguments has no effect of its own; the run applies what was read.

#include <maya/MArgList.h>

#include <string>
#include <vector>

namespace telvorin {

struct CommandArguments {
    std::vector<std::string> scenePaths;
    bool hasOutputDirectory = false;
    // Empty (the current directory) or ending in "/".
    std::string outputDirectory;
};

// Reads arguments into read; false when a flag has no value, with what came before it
// read. Anything else is skipped, one argument at a time.
bool readArguments(const MArgList& arguments, CommandArguments& read);

}  // namespace telvorin
