#pragma once
// What a run found wrong and what it met besides its records: the findings on the files a
// scene names, the failures of the run, and the pages it wrote.

#include "Records.h"

#include <cstddef>
#include <optional>
#include <string>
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
// "missing-texture", "missing-file", "missing-reference", "found-elsewhere", "unmet-requires",
// "scene-not-opened", "page-not-written".
const char* findingKindName(FindingKind kind);
// Whether a finding of kind fails a checked run: every kind but found-elsewhere, which tells of
// a stored path that breaks where the fall-back that found the file does not exist.
bool failsTheRun(FindingKind kind);

struct Finding {
    FindingKind kind;
    // The scene and node it is about, where it is about one.
    std::optional<std::string> scene;
    std::optional<std::string> node;
    // The line the run shows for it, without its line end.
    std::string message;
};

// The findings on the files record's scene names, after lookUpSceneFiles: textures, the other
// files nodes load, references (each missing, or found only by a fall-back), then the nodes'
// required files, each in record order.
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
