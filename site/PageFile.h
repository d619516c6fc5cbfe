#pragma once
// Writing a page so that it is replaced whole or not at all: into a new temporary file in
// the page's folder, which is then renamed over the page. A rename replaces the directory
// entry itself, so a link standing at the page's path is replaced, never followed, and a
// run killed at any moment leaves every page as it was or complete.

#include "RunLog.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace telvorin {

// What may stand at the path of a file replaced: nothing or a regular file, and for a page a
// symbolic link too, which the page replaces. Anything else (a folder, a device, a pipe) is
// never replaced: as root, a report path of /dev/null or /dev/stdout would replace the
// system's own entries.
enum class LinkAtPath { Replaced, Refused };

// A file replaced whole or not at all. The temporary file is made at once; what is written
// goes to it, and commit renames it over the path. Destroyed uncommitted, it is removed.
class ReplacingFile {
public:
    ReplacingFile(std::string path, LinkAtPath link);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Why the file cannot be written; empty while all is well.
    const std::string& failure() const { return reason_; }
    void write(std::string_view text);
    // Closes the file and renames it over the path; false, with failure() set, when a step
    // of the whole failed.
    bool commit();

private:
    std::string path_;
    std::string temporary_;
    static constexpr std::size_t kBufferBytes = std::size_t(1) << 16;
    // The file's buffer: its own, so that the library need not ask the system how to size one.
    std::unique_ptr<char[]> buffer_;
    std::FILE* file_ = nullptr;
    std::string reason_;
    // Where a signal that ends the run finds the temporary file to remove it.
    struct TemporarySlot* tracked_ = nullptr;
};

// The folder part of path, with its final separator; empty for a path in the current folder.
std::string folderOf(const std::string& path);

// The scene and node a page belongs to, which a page not written is filed under.
struct PageOwner {
    std::optional<std::string> scene;
    std::optional<std::string> node;
};

// Creates the page's temporary file, lets writePieces fill the page, then writes, closes and
// renames it over path, counting it in log. When a step fails, files "ERROR writing PATH:
// REASON" in log and returns false; writePieces is not called when the temporary file cannot be
// made, and what stood at path before stays as it was.
bool writePageFile(const std::string& path, const PageOwner& owner, RunLog& log,
                   const std::function<void(std::ostream&)>& writePieces);

// Files message in log as a page not written: the page at path (empty for none of its own).
void filePageFailure(RunLog& log, const PageOwner& owner, const std::string& path, std::string message);

}  // namespace telvorin
