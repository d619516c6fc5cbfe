#pragma once
// What reading one file of a scene takes, in one place: the open it belongs to (SceneOpen: the
// budgets and messages of the whole open), the file itself (FileFrame: where it is, its
// format, the files that referenced it), its messages placed by line or offset (FileReport),
// its strings made UTF-8 (FileText), and the context a format reader is handed with all of
// them (FileReading), through which the references it finds are loaded.

#include "CodePages.h"
#include "Diagnostic.h"
#include "FileInput.h"
#include "HostScene.h"
#include "ReadProblems.h"
#include "ReferenceEdits.h"
#include "SceneReader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace host::files {

enum class Format { Ascii, Binary };

// The format a referenced file is read as: binary for ".mb", ASCII for anything else.
Format formatOf(const std::string& path);

// One open of a scene, across every file it reads: the budgets it holds, the messages it
// gathers, and what the opened file records of its references.
struct SceneOpen {
    const SceneFileLimits& limits;
    Diagnostics& out;
    unsigned referenceFilesRead = 0;
    // Bytes of node names and string values the scene keeps, across every file.
    std::uint64_t keptBytes = 0;
    // The opened file's record of its whole reference tree: each reference node name (with
    // the namespaces of the references above it) and whether it is unloaded. It decides for
    // references at every depth, over what the referenced files say of their own.
    std::map<std::string, bool> recordedReferences = {};
    // Off when reading from memory: references are then recorded, never loaded.
    bool loadReferences = true;
    // The opened file's project folder, against which relative references are tried first.
    std::string projectFolder = {};
    // Set when the whole open must fail (the node budget); every reader stops.
    bool fatal = false;
    // The unset environment variables warned about in this open.
    std::set<std::string> unsetVariables = {};
    // Every reference node's edits, as each file recorded them, applied once the whole tree
    // is loaded; the reference nodes (with their files' namespaces) whose references are not
    // loaded; and how many edits the open holds.
    std::vector<ReferenceEditValue> edits = {};
    std::set<std::string> unloadedReferenceNodes = {};
    std::size_t editCount = 0;
    // The opened file's reference nodes, by name, and the index of their reference in the
    // scene's list.
    std::map<std::string, std::size_t> topReferenceNodes = {};
};

// One file being read: where it is, what its nodes are prefixed with, and the files that
// referenced it, outermost first.
struct FileFrame {
    std::string path;
    Format format = Format::Ascii;
    std::string prefix;
    unsigned depth = 0;
    std::vector<std::string> chain;
    // The file's bytes when it is read from memory; nullptr for a file on disk.
    const std::string* bytes = nullptr;
    // The scene's entry of the reference the file is read for; none for the scene's own file.
    std::size_t referenceUse = Scene::ReferenceUse::kNone;
};

// The frame's bytes from their start; nullptr with error set when the file cannot be opened.
std::unique_ptr<FileInput> openInput(const FileFrame& frame, std::string& error);

// One problem as a reader meets it, before it is placed in the file.
struct ReadMessage {
    ReadProblem kind = ReadProblem::Other;
    std::vector<std::string> details;
    std::string outcome;
};

// The problem of kind with its details, as many as its wording takes: a call that gives
// another number does not compile.
template <ReadProblem kind, typename... Details>
ReadMessage problem(const Details&... details) {
    static_assert(sizeof...(Details) == problemDetailCount(kind), "the details the problem's wording takes");
    return {kind, {std::string(details)...}, {}};
}
// The same message with what the reader did about it after it ("statement skipped").
ReadMessage withOutcome(ReadMessage message, const char* outcome);

// Finds the line of a byte offset by reading the file again from the last line found, so
// that scanning stays free of line counting.
class LineLocator {
public:
    explicit LineLocator(const FileFrame& frame);
    std::uint64_t lineAt(std::uint64_t offset);

private:
    const FileFrame& frame_;
    std::unique_ptr<FileInput> input_;
    std::uint64_t knownOffset_ = 0;
    std::uint64_t knownLine_ = 1;
};

// The messages of one file: each problem placed by line (ASCII) or byte offset (binary), with
// warnings capped. The errors of a referenced file are only warnings for the scene that
// references it.
class FileReport {
public:
    FileReport(const FileFrame& frame, SceneOpen& state);
    ~FileReport();
    FileReport(const FileReport&) = delete;
    FileReport& operator=(const FileReport&) = delete;

    void warn(std::uint64_t offset, const ReadMessage& message);
    // The place of offset in the file, as messages give it.
    Place at(std::uint64_t offset);
    // fatal: the error fails the whole open, even in a referenced file.
    void errorAt(std::uint64_t offset, const ReadMessage& message, bool fatal = false);
    void errorInFile(const ReadMessage& message);
    // Whether the file is a referenced one, not the scene's own.
    bool referenced() const { return referenced_; }

private:
    void error(Place where, const ReadMessage& message, bool fatal);
    void add(Severity severity, Place where, const ReadMessage& message);

    const FileFrame& frame_;
    SceneOpen& state_;
    bool referenced_;
    std::unique_ptr<LineLocator> lines_;
    unsigned warnings_ = 0;
    unsigned suppressed_ = 0;
};

// Counts bytes the scene is to keep against the open's budget; false, with the open failed
// at offset, when they go over it.
bool keepBytes(SceneOpen& state, FileReport& report, std::uint64_t bytes, std::uint64_t offset);

// The strings one file keeps (string values, reference paths), made UTF-8 from the file's
// code page. A file that declares its code page ("//Codeset: X" in a .ma header) has them
// converted as they are read; one that declares none (older .ma files, every .mb file) is
// decided once its read ends, over all of them: kept as they are when all are valid UTF-8,
// read as code page 1252 otherwise. Only strings outside ASCII are looked at again.
class FileText {
public:
    FileText(Scene& scene, FileReport& report, SceneOpen& state);

    // The code page the file declares at offset; one the converter does not know is a
    // warning, and the file is then read as one that declares none.
    void declare(const std::string& codePage, std::uint64_t offset);

    // Sets a string attribute of node to value, read at offset; false, with the open failed,
    // when the scene would keep more than its budget. The budget is charged with the bytes
    // kept, after conversion (an invalid byte becomes three).
    bool setString(std::size_t node, Attribute& attribute, std::string value, std::uint64_t offset);
    // A reference path as the scene keeps it: converted now when the file declares its code
    // page, as written otherwise.
    std::string referencePath(const std::string& written, std::uint64_t offset);
    // The scene's last reference, read at offset, came from this file.
    void referenceRecorded(std::uint64_t offset);

    // The end of the file: an undeclared file's strings are decided, the budget charged with
    // what their conversion adds; false, with the open failed, when it would be exceeded.
    bool finish();

private:
    // A string outside ASCII of a file that declares no code page, to be decided at the end.
    struct Pending {
        std::size_t node;       // kNoNode for a reference
        std::size_t index;      // attribute of the node, or reference of the scene
        std::uint64_t offset;
        // Told while the string is fresh in the cache; a later value of the same attribute
        // is told again at the end when this says no.
        bool wellFormed;
    };
    std::string& textOf(const Pending& pending);
    std::string converted(CodePage& codePage, const std::string& name, const std::string& bytes, std::uint64_t offset);
    // bytes in the declared code page, as UTF-8.
    std::string declaredText(std::string bytes, std::uint64_t offset);

    Scene& scene_;
    FileReport& report_;
    SceneOpen& state_;
    std::unique_ptr<CodePage> declared_;
    std::string declaredName_;
    bool declaredUtf8_ = false;
    std::vector<Pending> pending_;
    bool warnedInvalid_ = false;
};

// A reference as a file states it.
struct FileReference {
    std::string path;
    // What the referenced file's node names get in front: the namespaces with their ':'.
    std::string prefix;
    // The namespace (or old renaming prefix) the file gives the reference, as written; it
    // obeys the node name rule.
    std::string ns;
    bool unloaded = false;
    std::uint64_t offset = 0;
    // The reference node the file names for it; empty when it names none.
    std::string referenceNode;
};

enum class ReadResult { Read, Unreadable, Fatal };

// The file a format reader reads, already open (and, on disk, known to be a regular file).
struct FileReading {
    FileInput& input;
    Scene& scene;
    const FileFrame& frame;
    SceneOpen& state;
    FileReport& report;
    FileText& text;
    // Records the reference (top-level files only) and loads it, whatever its format; its
    // path is made UTF-8 first.
    std::function<void(const FileReference&)> reference;
};

// Reads the edits value of reference node holder, at offset, and keeps it for the end of the
// open: with a warning instead when it cannot be read, or would take the open past its
// budget of edits. Only an open that loads references keeps the edits it read.
void recordReferenceEdits(FileReading& read, std::size_t holder, EditFields& fields, bool listsCounted, std::uint64_t offset);

// Reads the file of frame into scene with the reader of its format.
ReadResult readFileInto(Scene& scene, const FileFrame& frame, SceneOpen& state);
ReadResult readAsciiFile(FileReading& read);
ReadResult readBinaryFile(FileReading& read);

// Records reference, found in the file of parent, and loads it unless it is saved unloaded,
// cannot be found or would break a budget (each a warning in report).
void loadReference(const FileReference& reference, Scene& scene, const FileFrame& parent, SceneOpen& state,
                   FileReport& report);

}  // namespace host::files
