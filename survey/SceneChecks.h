#pragma once
// Looking up on disk the files a scene names, and what the run found wrong: missing
// textures and references, files a node requires that nothing meets, and the failures the
// run reports as it goes.

#include "Survey.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace telvorin {

// Looks files up as the host resolves them. A tile or frame token in a file name (<UDIM>,
// <UVTILE>, <f>, a run of '#'; case ignored) is expanded here: the file exists when a file in
// its folder matches with numbers in the token's place. Each such folder is listed once.
class FileFinder {
public:
    FileLookup find(const std::string& written);

private:
    const std::vector<std::string>& filesIn(const std::string& folder);
    std::map<std::string, std::vector<std::string>> listings_;
};

// A file name that may hold the tokens FileFinder expands, to match names against.
class FileNamePattern {
public:
    // nullopt when name holds a "<...>" token that is none of those, which cannot be checked.
    static std::optional<FileNamePattern> of(const std::string& name);
    bool matches(const std::string& name) const;

    // One piece of a pattern: bytes to match as they are, or a token's numbers.
    struct Piece {
        enum Kind { Literal, Udim, UvTile, Frame } kind = Literal;
        std::string text;
        std::size_t minimumDigits = 1;
    };

private:
    std::vector<Piece> pieces_;
};

// Whether text holds a '#' or anything in "<" ... ">".
bool holdsToken(const std::string& text);

// The words of a "requires" section that name a file: after trailing ',' ';' ')' '.' are cut,
// an ending after the last '.' of 2 to 5 letters or digits, one a letter at least. Each once,
// in the order written.
std::vector<std::string> requiredFileWords(const std::string& requirements);

// What meets a file named in a node's "requires" section: the first of a reference path of
// the scene, a texture file name of the scene, or a file on disk; Nothing when none does.
enum class MetBy { Nothing, Reference, Texture, File };
struct RequiredFile {
    std::string word;
    MetBy metBy = MetBy::Nothing;
    // Where the file was looked for on disk; unset when a reference or texture meets it.
    FileLookup lookup;
};

// The paths a scene names, by every way a word can name one: the whole path, or what follows
// one of its "/" or "\\".
class ScenePaths {
public:
    explicit ScenePaths(const SceneRecord& record);
    // Reference or Texture when word names one of the scene's paths (references first).
    MetBy meets(const std::string& word) const;

private:
    std::set<std::string> references_;
    std::set<std::string> textures_;
};

// Fills record.fileLookups for the host's current scene, which record was surveyed from.
void lookUpSceneFiles(SceneRecord& record, FileFinder& finder);

// The files node's "requires" names, after lookUpSceneFiles, with what meets each; words
// whose tokens cannot be expanded are left out, as text.
std::vector<RequiredFile> requiredFilesOf(const SceneRecord& record, const ScenePaths& paths, const NodeNotes& node);

enum class FindingKind { MissingTexture, MissingReference, UnmetRequires, SceneNotOpened, PageNotWritten };
// "missing-texture", "missing-reference", "unmet-requires", "scene-not-opened", "page-not-written".
const char* findingKindName(FindingKind kind);

struct Finding {
    FindingKind kind;
    // The scene and node it is about, where it is about one.
    std::optional<std::string> scene;
    std::optional<std::string> node;
    // The line the run shows for it, without its line end.
    std::string message;
};

// The findings on the files record's scene names, after lookUpSceneFiles: textures, then
// references, then the nodes' required files, each in record order.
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

}  // namespace telvorin
