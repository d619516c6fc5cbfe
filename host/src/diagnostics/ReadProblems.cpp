#include "ReadProblems.h"

namespace host {

namespace {

// A detail longer than this is shown by its start and end, so that a message of a few long
// names keeps its own words under the 4 KiB every message is cut at.
constexpr std::size_t kLongestDetailShown = 1024;

bool continuesACharacter(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

std::string shownDetail(const std::string& detail) {
    if (detail.size() <= kLongestDetailShown) return detail;
    // Cut between characters, never inside one.
    std::size_t headEnd = kLongestDetailShown / 2 - 2;
    while (headEnd > 0 && continuesACharacter(detail[headEnd])) --headEnd;
    std::size_t tailStart = detail.size() - (kLongestDetailShown / 2 - 2);
    while (tailStart < detail.size() && continuesACharacter(detail[tailStart])) ++tailStart;
    return detail.substr(0, headEnd) + "..." + detail.substr(tailStart);
}

}  // namespace

std::string describeProblem(ReadProblem kind, const std::vector<std::string>& details) {
    const std::string wording = problemWording(kind);
    std::string text;
    for (std::size_t i = 0; i < wording.size(); ++i) {
        const std::size_t close = wording[i] == '{' ? wording.find('}', i) : std::string::npos;
        if (close == i + 2 && wording[i + 1] >= '0' && wording[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(wording[i + 1] - '0');
            text += index < details.size() ? shownDetail(details[index]) : std::string();
            i = close;
        } else {
            text += wording[i];
        }
    }
    return text;
}

std::string describeBytes(std::uint64_t bytes) {
    constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;
    constexpr std::uint64_t kMiB = 1 << 20;
    if (bytes >= kGiB && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + " GiB";
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes) + " bytes";
}

}  // namespace host
