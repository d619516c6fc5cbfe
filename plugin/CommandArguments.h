#pragma once
// The command's argument pass: "-f PATH" (repeatable), "-od DIR" and "-json PATH" (last one
// wins), and "-check". Reading arguments has no effect of its own; the run applies what was
// read.

#include <maya/MArgList.h>

#include <optional>
#include <string>
#include <vector>

namespace telvorin {

struct CommandArguments {
    std::vector<std::string> scenePaths;
    bool hasOutputDirectory = false;
    // Empty (the current directory) or ending in "/".
    std::string outputDirectory;
    // Where the run's report goes, when it asks for one.
    std::optional<std::string> reportPath;
    bool check = false;
};

// Whether the command's flag takes the argument after it as its value: "-f", "-od", "-json".
bool takesValue(const std::string& flag);

// Reads arguments into read; false when a flag has no value, with what came before it
// read. Anything else is skipped, one argument at a time.
bool readArguments(const MArgList& arguments, CommandArguments& read);

}  // namespace telvorin
