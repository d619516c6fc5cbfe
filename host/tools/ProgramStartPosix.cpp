#include "ProgramStart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host {

void openClosedStandardStreams() {
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor: the one that was closed.
        const int opened = ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
        if (opened != stream && opened >= 0) ::close(opened);
    }
}

bool standardErrorIsTerminal() { return ::isatty(2) == 1; }

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace host
