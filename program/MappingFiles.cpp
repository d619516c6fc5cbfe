/*
 * Reads directory mappings from a regular file line by line, passing each line that is neither
 * blank nor a comment to the parser that --map uses, and stops at the first bad one.
 */
#include "MappingFiles.h"

#include "HostMessages.h"
#include "Options.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace program {

bool readMappingFile(const std::string& path, std::vector<std::pair<std::string, std::string>>& mappings) {
    // A folder, a device or a FIFO is no mapping file; opening one could block.
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::u8path(path), error);
    if (status.type() != std::filesystem::file_type::regular) {
        host::report(host::Severity::Error, path, "cannot read mappings: " + (error ? error.message() : std::string("not a regular file")));
        return false;
    }
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    if (!file) {
        host::report(host::Severity::Error, path, std::string("cannot read mappings: ") + std::strerror(errno));
        return false;
    }
    std::string line;
    for (unsigned number = 1; std::getline(file, line); ++number) {
        // Binary mode leaves the CR of a CRLF ending in the line; kept, it would become part of
        // TO.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::pair<std::string, std::string> mapping;
        if (!readMapping(line, mapping)) {
            host::report(host::Severity::Error, path + ":" + std::to_string(number), "a mapping is FROM=TO, not '" + line + "'");
            // Mappings of earlier lines stay appended, so a false result does not mean an
            // unchanged vector.
            return false;
        }
        mappings.push_back(std::move(mapping));
    }
    return true;
}

}  // namespace program
