/*
 * Loads a whole scene list, from standard input or a file, then cuts it at the separator. Its
 * entries become literal operands, which are not searched as folders or expanded as patterns later
 * on.
 */
#include "SceneLists.h"

#include "HostMessages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace program {
namespace {

// The whole of stream; false, with errno kept, when reading it failed.
bool readAll(std::FILE* stream, std::string& bytes) {
    char buffer[1 << 16];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, read);
    // fread gives 0 at the end and on failure alike; only ferror tells them apart.
    return !std::ferror(stream);
}

}  // namespace

bool readSceneList(const std::string& path, bool nulSeparated, std::vector<Options::Operand>& operands) {
    const std::string shown = path == "-" ? "standard input" : path;
    const auto fail = [&](const std::string& reason) {
        host::report(host::Severity::Error, shown, "cannot read the scene list: " + reason);
        return false;
    };
    std::string bytes;
    if (path == "-") {
        if (!readAll(stdin, bytes)) return fail(std::strerror(errno));
    } else {
        // A pipe is a list too (a shell's <(find ...)); a folder is not.
        std::error_code error;
        if (std::filesystem::is_directory(std::filesystem::u8path(path), error)) return fail("it is a folder");
        std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
        if (!file) return fail(std::strerror(errno));
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad()) return fail(std::strerror(errno));
    }
    const char separator = nulSeparated ? '\0' : '\n';
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find(separator, start);
        // The last entry needs no separator: "a.ma\nb.ma" gives both paths.
        if (end == std::string::npos) end = bytes.size();
        std::string entry = bytes.substr(start, end - start);
        // A NUL-separated entry keeps its carriage return, which may belong to the file name.
        if (!nulSeparated && !entry.empty() && entry.back() == '\r') entry.pop_back();
        if (!entry.empty()) operands.push_back({std::move(entry), true});
        // After an entry that ran to the end, start is one past the size, which ends the loop.
        start = end + 1;
    }
    return true;
}

}  // namespace program
