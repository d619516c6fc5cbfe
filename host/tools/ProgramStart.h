#pragma once
// What the host programs do first: their arguments as UTF-8, and standard streams that are
// there.

#include <string>
#include <vector>

namespace host {

// The arguments after the program's name, as UTF-8 on every platform: Windows hands main()
// its arguments in the ANSI code page, so they are read again from the UTF-16 command line.
std::vector<std::string> programArguments(int argc, char** argv);

// Opens the null device on a standard stream that was closed when the program started, so
// that the first file the program opens does not become its standard error.
void openClosedStandardStreams();

// Keeps memory the run frees for the next scene to reuse: a run frees each scene's strings
// (megabytes each) when its pages are written, and the C library would otherwise hand them
// back to the system and fault them in again for the next.
void keepFreedMemoryForReuse();

// Whether standard error is a terminal, where a line can be redrawn in place.
bool standardErrorIsTerminal();

}  // namespace host
