#pragma once
// What a run found wrong and what it met besides its records: the findings on the files a
// scene names, the failures of the run, and the pages it wrote.

#include "Records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace telvorin {

enum class FindingKind {
    MissingTexture,
    MissingFile,
    MissingReference,
    FoundElsewhere,
    UnmetRequires,
    SceneNotOpened,
    PageNotWritten
};
constexpr FindingKind kEveryFindingKind[] = {FindingKind::MissingTexture, FindingKind::MissingFile,    FindingKind::MissingReference,
                                             FindingKind::FoundElsewhere, FindingKind::UnmetRequires,  FindingKind::SceneNotOpened,
                                             FindingKind::PageNotWritten};

// How much a message or a finding matters, most first.
enum class Severity { Error, Warning, Note };
// "error", "warning", "note".
const char* severityName(Severity severity);

// "missing-texture", "missing-file", "missing-reference", "found-elsewhere", "unmet-requires",
// "scene-not-opened", "page-not-written".
const char* findingKindName(FindingKind kind);
// The kind of that name; false when name is none.
bool findingKindNamed(const std::string& name, FindingKind& kind);
// Error for a scene not opened, a page not written and a missing reference; warning for a
// missing texture, another missing file and an unmet requirement; note for a file found only
// elsewhere, which tells of a stored path that breaks where the fall-back does not exist.
Severity findingSeverity(FindingKind kind);
// What a finding of kind says, in a few words, for the rules of tools that list them.
const char* findingKindDescription(FindingKind kind);
// KINDS ("missing-texture,missing-reference", or "all") read into kinds (empty for all); false
// when a name is no kind of finding on files. LEVEL ("error", "warning", "note" or "never")
// read into level (unset for never); false for any other word.
bool readCheckedKinds(const std::string& text, std::vector<FindingKind>& kinds);
bool readFailureLevel(const std::string& text, std::optional<Severity>& level);

// Whether kind tells of a file found nowhere: a missing texture, file or reference, or an
// unmet requirement.
bool tellsOfAMissingFile(FindingKind kind);
// Whether kind is a finding on the files a scene names, which a check looks for, rather than
// a failure of the run.
bool isFileFinding(FindingKind kind);

struct Finding {
    Finding() = default;
    Finding(FindingKind findingKind, std::optional<std::string> sceneOf, std::optional<std::string> nodeOf, std::string shown)
        : kind(findingKind), scene(std::move(sceneOf)), node(std::move(nodeOf)), message(std::move(shown)) {}

    FindingKind kind = FindingKind::MissingTexture;
    // The scene and node it is about, where it is about one.
    std::optional<std::string> scene;
    std::optional<std::string> node;
    // The line the run shows for it, without its line end.
    std::string message;
    // The file it is about as the scene wrote it (the scene itself when it was not opened,
    // the page not written), where it was looked for, and every place looked at in vain.
    std::optional<std::string> file;
    std::optional<std::string> resolved;
    std::vector<std::string> searched;
    // Where the statement that named the file is in the scene: a line of a text file, an
    // offset of a binary one; unset where the reader does not tell.
    std::optional<std::uint64_t> line;
    std::optional<std::uint64_t> offset;
    // An earlier run's report has it: it does not fail the run.
    bool baselined = false;
    // The run is checked for its kind, and it fails the run: neither written nor read back,
    // what the run's outputs for test dashboards count.
    bool fails = false;
};

// Sets the line of a finding whose offset is known, in place of the offset. Its message keeps
// its words: scripts match the check's "SCENE: warning: ..." lines.
// The missing file a finding that tellsOfAMissingFile is about, once for all its users: where
// it was looked for, or as written where it was not.
inline std::string missingFileOf(const Finding& finding) { return finding.resolved.value_or(finding.file.value_or("")); }

void placeFindingAtLine(Finding& finding, std::uint64_t line);

// Lines of a text scene file at byte offsets in it, by increasing offset: those its findings
// were placed at, kept so that a later run of the unchanged file need not read it for them.
using LinesAtOffsets = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// A message the run showed, or would have shown but for a quiet program, as data: its place
// (a file, with a line or an offset where there is one), its words after the place and the
// severity, its kind (the reader problem's, a finding's, or "command" for the command's
// own), and the scene being documented when it was shown.
struct RunMessage {
    Severity severity = Severity::Error;
    std::string kind;
    std::optional<std::string> file;
    std::optional<std::uint64_t> line;
    std::optional<std::uint64_t> offset;
    std::string text;
    std::optional<std::string> scene;
};

// The findings on the files record's scene names, after lookUpSceneFiles: textures, the other
// files nodes load, references (each missing, or found only by a fall-back), then the nodes'
// required files, each in record order; each with the byte offset in the scene's file of what
// named the file, where the record has it (no line: records know none).
std::vector<Finding> checkSceneFiles(const SceneRecord& record);

// What a run did besides its records: the pages it wrote and the failures it met. The
// findings on files are not kept: checkSceneFiles gives them again from the records.
struct RunLog {
    static constexpr std::size_t kNoScene = static_cast<std::size_t>(-1);
    struct Failure {
        // The position in the run of the scene being documented when it was met; kNoScene
        // for the site's own pages.
        std::size_t scene;
        Finding finding;
    };
    std::size_t pagesWritten = 0;
    std::vector<Failure> failures;
    // Every message the run showed, kept only when keepsMessages: for a report of the run.
    bool keepsMessages = false;
    std::vector<RunMessage> messages;
    // The path of the scene being documented while messages are kept; empty past them.
    std::string currentScenePath;

    // Keeps message, with the scene being documented, when the log keeps messages.
    void keep(RunMessage message) {
        if (!keepsMessages) return;
        if (!currentScenePath.empty()) message.scene = currentScenePath;
        messages.push_back(std::move(message));
    }
    // The position of the scene the run is documenting; kNoScene once it is past them.
    std::size_t currentScene = kNoScene;

    void addFailure(Finding finding) { failures.push_back({currentScene, std::move(finding)}); }
};

// A text from a scene file with its control bytes shown as \xHH, so that no scene can drive
// the terminal a message is shown on.
std::string controlBytesShown(const std::string& text);

// "ERROR writing PATH: REASON", the line shown for a file the run could not write.
std::string writingFailure(const std::string& path, const std::string& reason);

}  // namespace telvorin
