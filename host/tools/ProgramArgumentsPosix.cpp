/*
 * Copies the arguments after argv[0] as they are, without conversion.
 */
#include "ProgramArguments.h"

namespace host {

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace host
