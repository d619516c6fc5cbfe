#pragma once
// The program's arguments as UTF-8, on every platform: Windows hands main() its arguments
// in the ANSI code page, so they are read again from the UTF-16 command line there.

#include <string>
#include <vector>

namespace host {

// The arguments after the program's name.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace host
