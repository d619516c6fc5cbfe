#include "ProgramStart.h"

#include <fcntl.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>

#ifdef TELVORIN_JEMALLOC
// jemalloc, which the host programs allocate with, reads its settings from here. One arena:
// each thread keeps a cache of its own, and an arena made for a new thread once memory has run
// out is one jemalloc may not make safely.
extern "C" {
const char* malloc_conf = "narenas:1";
}
#endif

namespace host {

void openClosedStandardStreams() {
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor: the one that was closed.
        const int opened = ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
        if (opened != stream && opened >= 0) ::close(opened);
    }
}

void keepFreedMemoryForReuse() {
    // jemalloc keeps what is freed a while of itself.
#if defined(__GLIBC__) && !defined(TELVORIN_JEMALLOC)
    // Blocks under 32 MiB come from the heap, and up to 64 MiB free at its top is kept.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

bool standardErrorIsTerminal() { return ::isatty(2) == 1; }

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace host
