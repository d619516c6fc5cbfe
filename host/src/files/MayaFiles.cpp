#include "MayaFiles.h"

#include "FileReading.h"
#include "FileSearch.h"
#include "ReaderRegistry.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace host::files {
namespace {

namespace fs = std::filesystem;

// A source with bytes is read from memory, its references only recorded; one without is
// read from disk, loading its references.
bool readTopFile(const SceneSource& source, Format format, Scene& scene, Diagnostics& out) {
    scene.addDefaultNodes();
    SceneOpen state{source.limits, out};
    state.loadReferences = source.bytes == nullptr;
    if (state.loadReferences) state.projectFolder = projectFolderOf(source.path);
    std::error_code ignored;
    FileFrame top{source.path, format, "", 0,
                  {source.bytes ? source.path : fs::weakly_canonical(fs::u8path(source.path), ignored).u8string()}};
    top.bytes = source.bytes;
    try {
        if (readFileInto(scene, top, state) != ReadResult::Read) return false;
        // The scene as the artist sees it: every file's edits, once the whole tree is loaded.
        const std::vector<EditCounts> counts = applyReferenceEdits(scene, state.edits, out);
        // The opened file's own values, for the reference each belongs to.
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const auto reference = state.topReferenceNodes.find(state.edits[i].holder);
            if (state.edits[i].depth != 0 || reference == state.topReferenceNodes.end()) continue;
            scene.addReferenceEdits(reference->second, {counts[i].applied, counts[i].failed, counts[i].unloaded});
        }
        return true;
    } catch (const std::bad_alloc&) {
        // What was read is dropped with the scene; the message needs no memory to speak of.
        out.push_back({Severity::Error, ReadProblem::OutOfMemory, Place::file(source.path), {}, {}});
        return false;
    }
}

// Whether path ends in ".m" and one of lastLetters, in any case.
bool endsInSceneExtension(const std::string& path, const char* lastLetters) {
    const auto lower = [&](std::size_t fromEnd) { return static_cast<char>(std::tolower(static_cast<unsigned char>(path[path.size() - fromEnd]))); };
    return path.size() >= 3 && path[path.size() - 3] == '.' && lower(2) == 'm' && lower(1) != '\0' &&
           std::strchr(lastLetters, lower(1)) != nullptr;
}

}  // namespace

Format formatOf(const std::string& path) { return endsInSceneExtension(path, "b") ? Format::Binary : Format::Ascii; }

ReadResult readFileInto(Scene& scene, const FileFrame& frame, SceneOpen& state) {
    FileReport report(frame, state);
    // Checked before it is opened: opening a FIFO or a device could block.
    std::error_code ignored;
    const fs::file_type type = frame.bytes ? fs::file_type::regular : fs::status(fs::u8path(frame.path), ignored).type();
    if (type != fs::file_type::regular && type != fs::file_type::not_found && type != fs::file_type::none) {
        report.errorInFile(problem<ReadProblem::NotRegularFile>());
        return ReadResult::Unreadable;
    }
    std::string error;
    const std::unique_ptr<FileInput> input = openInput(frame, error);
    if (!input) {
        report.errorInFile(problem<ReadProblem::CannotOpen>(error));
        return ReadResult::Unreadable;
    }
    FileText text(scene, report, state);
    FileReading read{*input, scene, frame, state, report, text, [&](const FileReference& written) {
                      FileReference reference = written;
                      reference.path = text.referencePath(written.path, written.offset);
                      loadReference(reference, scene, frame, state, report);
                      if (frame.depth == 0) text.referenceRecorded(written.offset);
                  }};
    const ReadResult result = frame.format == Format::Binary ? readBinaryFile(read) : readAsciiFile(read);
    if (result != ReadResult::Fatal && !text.finish()) return ReadResult::Fatal;
    return result;
}

}  // namespace host::files

namespace host {

bool readMayaAscii(const SceneSource& source, Scene& scene, Diagnostics& out) {
    return files::readTopFile(source, files::Format::Ascii, scene, out);
}

bool readMayaBinary(const SceneSource& source, Scene& scene, Diagnostics& out) {
    return files::readTopFile(source, files::Format::Binary, scene, out);
}

void registerBuiltinReaders() {
    registerReader(".ma", readMayaAscii);
    registerReader(".mb", readMayaBinary);
}

}  // namespace host

namespace host {

bool namesASceneFile(const std::string& path) { return files::endsInSceneExtension(path, "ab"); }

}  // namespace host
