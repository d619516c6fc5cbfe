#include "Site.h"

#include <cstdlib>
#include <ctime>

namespace telvorin {

std::string runDate() {
    std::time_t when = std::time(nullptr);
    // Reproducible builds give the time as a number of seconds; anything else is not one.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (*epoch >= '0' && *epoch <= '9' && *end == '\0') when = static_cast<std::time_t>(seconds);
    }
    char text[32] = "";
    // Pages are written on one thread: gmtime's shared result is read at once.
    if (const std::tm* utc = std::gmtime(&when)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc);
    return text;
}

}  // namespace telvorin
