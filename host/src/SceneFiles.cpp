/*
 * Reads a scene from disk or memory, with the files it references, into one Scene. The four entry
 * points at the end meet in readTopFile, which sets up the OpenState and the outermost frame.
 * readFileInto then opens a frame and hands it to its format reader, whose reference callback
 * leads to loadReference and from there back to readFileInto with a child frame. The OpenState is
 * passed by reference throughout, so its reference count and fatal flag hold for the whole open,
 * while each file has its own FileReport.
 */
#include "SceneFileRead.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace host::files {
namespace {

namespace fs = std::filesystem;

// Declared ahead because loadReference and readFileInto call each other.
ReadResult readFileInto(Scene& scene, const FileFrame& frame, OpenState& state);

// "$NAME" and "${NAME}" from the environment; unset variables stay as written.
std::string expandVariables(const std::string& path) {
    std::string expanded;
    for (std::size_t i = 0; i < path.size();) {
        const bool braced = path[i] == '$' && i + 1 < path.size() && path[i + 1] == '{';
        std::size_t nameStart = i + (braced ? 2 : 1);
        std::size_t nameEnd = nameStart;
        if (path[i] == '$') {
            while (nameEnd < path.size() && (std::isalnum(static_cast<unsigned char>(path[nameEnd])) || path[nameEnd] == '_')) ++nameEnd;
        }
        // "${DIR}/a" gives nameStart 2 and nameEnd 5, where the '}' closes the name, and reading
        // goes on at 6. Without the '}' it is not taken as a variable.
        const bool closed = !braced || (nameEnd < path.size() && path[nameEnd] == '}');
        const char* value = nameEnd > nameStart && closed ? std::getenv(path.substr(nameStart, nameEnd - nameStart).c_str()) : nullptr;
        if (value) {
            // The value is not scanned again, so a '$' inside it stays as it is.
            expanded += value;
            i = nameEnd + (braced ? 1 : 0);
        } else {
            // For a '$' that names nothing set, only the '$' is copied here; the characters after
            // it are left to the next rounds of the loop.
            expanded += path[i++];
        }
    }
    return expanded;
}

// The path a reference is loaded from: as written (variables expanded), then relative to
// the referencing file's folder, then by its file name in that folder. Empty when none exists.
std::string locateReference(const std::string& written, const std::string& referencingFile) {
    const std::string expanded = expandVariables(written);
    const fs::path folder = fs::path(referencingFile).parent_path();
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // the file name.
    const std::string fileName = expanded.substr(expanded.find_last_of("/\\") + 1);
    std::vector<fs::path> candidates{expanded};
    if (fs::path(expanded).is_relative()) candidates.push_back(folder / expanded);
    if (!fileName.empty()) candidates.push_back(folder / fileName);
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        // A directory passes this test too; loadReference checks for a regular file afterwards.
        if (fs::exists(candidate, error)) return candidate.string();
    }
    return "";
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

void loadReference(const FileReference& reference, Scene& scene, const FileFrame& parent,
                   OpenState& state, FileReport& report) {
    // Recorded before any check, so references that are unloaded, missing or refused are listed
    // too.
    if (parent.depth == 0) scene.addReference(reference.path);
    if (reference.unloaded || !state.loadReferences) return;
    const std::string quoted = "\"" + reference.path + "\"";
    // With a limit of 2, a file at depth 1 may load its references and one at depth 2 may not, as
    // 2 + 1 > 2.
    if (parent.depth + 1 > state.limits.maxReferenceDepth) {
        report.warn(reference.offset, "reference " + quoted + " is nested deeper than " +
                                          std::to_string(state.limits.maxReferenceDepth) + " levels; not loaded");
        return;
    }
    const std::string found = locateReference(reference.path, parent.path);
    if (found.empty()) {
        report.warn(reference.offset, "cannot find referenced file " + quoted + "; not loaded");
        return;
    }
    if (!isRegularFile(found)) {
        report.warn(reference.offset, "referenced file " + quoted + " is not a regular file; not loaded");
        return;
    }
    std::error_code ignored;
    // Symbolic links and ".." are resolved, so that one file reached by two spellings compares
    // equal in the chain.
    const std::string identity = fs::weakly_canonical(found, ignored).string();
    // The chain holds this file's ancestors and itself, not its siblings. The same file referenced
    // twice side by side is therefore no cycle and is read twice.
    if (std::find(parent.chain.begin(), parent.chain.end(), identity) != parent.chain.end()) {
        report.warn(reference.offset, "reference cycle: " + quoted + " is already being read; not loaded");
        return;
    }
    if (state.referenceFilesRead == state.limits.maxReferenceFiles) {
        report.warn(reference.offset, "more than " + std::to_string(state.limits.maxReferenceFiles) +
                                          " referenced files; " + quoted + " not loaded");
        return;
    }
    ++state.referenceFilesRead;

    FileFrame child{found, formatOf(found), reference.prefix, parent.depth + 1, parent.chain};
    // The child has its own copy of the chain, so this entry does not show up for the parent's
    // next reference.
    child.chain.push_back(identity);
    // Fatal gets no warning here: exceedNodeBudget reports the error itself and sets state.fatal,
    // which is what the parent's reader can see, since the callback returns nothing.
    if (readFileInto(scene, child, state) == ReadResult::Unreadable) {
        report.warn(reference.offset, "cannot read referenced file " + quoted + " completely");
    }
}

ReadResult readFileInto(Scene& scene, const FileFrame& frame, OpenState& state) {
    // Made before the input is opened, so that a failure to open can be reported; its destructor
    // adds the count of suppressed warnings on every return.
    FileReport report(frame, state);
    std::string error;
    const std::unique_ptr<SceneInput> input = openInput(frame, error);
    if (!input) {
        report.errorInFile("cannot open: " + error);
        return ReadResult::Unreadable;
    }
    if (!frame.bytes && !isRegularFile(frame.path)) {
        report.errorInFile("not a regular file");
        return ReadResult::Unreadable;
    }
    FileRead read{*input, scene, frame, state, report, [&](const FileReference& reference) {
                      loadReference(reference, scene, frame, state, report);
                  }};
    return frame.format == Format::Binary ? readBinaryFile(read) : readAsciiFile(read);
}

// bytes: nullptr to read path from disk, loading references; otherwise the file's bytes,
// whose references are only recorded.
bool readTopFile(const std::string& path, const std::string* bytes, Format format, Scene& scene, Diagnostics& out,
                 const SceneFileLimits& limits) {
    scene.addDefaultNodes();
    OpenState state{limits, out};
    state.loadReferences = bytes == nullptr;
    std::error_code ignored;
    // The chain starts with the top file itself, so a reference back to it counts as a cycle.
    FileFrame top{path, format, "", 0, {bytes ? path : fs::weakly_canonical(path, ignored).string()}};
    top.bytes = bytes;
    return readFileInto(scene, top, state) == ReadResult::Read;
}

}  // namespace

Format formatOf(const std::string& path) {
    const bool binary = path.size() >= 3 && path[path.size() - 3] == '.' &&
                        std::tolower(static_cast<unsigned char>(path[path.size() - 2])) == 'm' &&
                        std::tolower(static_cast<unsigned char>(path[path.size() - 1])) == 'b';
    return binary ? Format::Binary : Format::Ascii;
}

ReadResult exceedNodeBudget(FileRead& read, std::uint64_t offset) {
    read.report.errorAt(offset, "scene has more than " + std::to_string(read.state.limits.maxNodes) + " nodes", true);
    read.state.fatal = true;
    return ReadResult::Fatal;
}

std::unique_ptr<SceneInput> openInput(const FileFrame& frame, std::string& error) {
    return frame.bytes ? memoryInput(*frame.bytes) : openFileInput(frame.path, error);
}

LineLocator::LineLocator(const FileFrame& frame) : frame_(frame) {}

std::uint64_t LineLocator::lineAt(std::uint64_t offset) {
    if (offset < knownOffset_ || !input_) {
        std::string ignored;
        input_ = openInput(frame_, ignored);
        knownOffset_ = 0;
        knownLine_ = 1;
        if (!input_) return 0;
    }
    char buffer[1 << 16];
    while (knownOffset_ < offset) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, offset - knownOffset_));
        const std::size_t got = input_->read(buffer, want);
        if (got == 0) break;
        knownLine_ += static_cast<std::uint64_t>(std::count(buffer, buffer + got, '\n'));
        knownOffset_ += got;
    }
    return knownLine_;
}

// Only ASCII files get a locator; its absence is what makes at() print byte offsets.
FileReport::FileReport(const FileFrame& frame, OpenState& state)
    : frame_(frame), state_(state), referenced_(frame.depth > 0),
      lines_(frame.format == Format::Ascii ? std::make_unique<LineLocator>(frame) : nullptr) {}

FileReport::~FileReport() {
    if (suppressed_ > 0) {
        // Goes through add, not warn, which would only count this message as one more suppressed.
        add(Severity::Warning, frame_.path + ": " + std::to_string(suppressed_) + " more warnings not shown");
    }
}

void FileReport::warn(std::uint64_t offset, const std::string& text) {
    if (warnings_ == state_.limits.maxWarningsPerFile) {
        // Returns before at() is called, so a suppressed warning costs no line lookup.
        ++suppressed_;
        return;
    }
    ++warnings_;
    add(Severity::Warning, at(offset) + text);
}

void FileReport::errorAt(std::uint64_t offset, const std::string& text, bool fatal) { error(at(offset), text, fatal); }

void FileReport::errorInFile(const std::string& text) { error(frame_.path + ": ", text, false); }

std::string FileReport::at(std::uint64_t offset) {
    if (lines_) return frame_.path + ":" + std::to_string(lines_->lineAt(offset)) + ": ";
    return frame_.path + ": offset " + std::to_string(offset) + ": ";
}

void FileReport::error(const std::string& where, const std::string& text, bool fatal) {
    add(referenced_ && !fatal ? Severity::Warning : Severity::Error, where + text);
}

void FileReport::add(Severity severity, const std::string& text) { state_.out.push_back({severity, text}); }

}  // namespace host::files

namespace host {

bool readMayaAscii(const std::string& path, Scene& scene, Diagnostics& out, const SceneFileLimits& limits) {
    return files::readTopFile(path, nullptr, files::Format::Ascii, scene, out, limits);
}

bool readMayaBinary(const std::string& path, Scene& scene, Diagnostics& out, const SceneFileLimits& limits) {
    return files::readTopFile(path, nullptr, files::Format::Binary, scene, out, limits);
}

// name only labels the messages; nothing is opened under it.
bool parseMayaAscii(const std::string& name, const std::string& bytes, Scene& scene, Diagnostics& out,
                    const SceneFileLimits& limits) {
    return files::readTopFile(name, &bytes, files::Format::Ascii, scene, out, limits);
}

bool parseMayaBinary(const std::string& name, const std::string& bytes, Scene& scene, Diagnostics& out,
                     const SceneFileLimits& limits) {
    return files::readTopFile(name, &bytes, files::Format::Binary, scene, out, limits);
}

}  // namespace host
