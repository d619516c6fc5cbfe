#pragma once
// The reader registry: one reader per file extension, found by the lower-cased extension of
// the path being opened. Readers never print; they hand their messages back.

#include <maya/MStatus.h>

#include "Diagnostic.h"
#include "HostScene.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// What a hostile file cannot make a reader exceed.
struct SceneFileLimits {
    std::size_t maxStringBytes = std::size_t(16) << 20;  // any string or word; fails the open
    std::size_t maxNodes = 10'000'000;                   // whole scene; fails the open
    unsigned maxReferenceDepth = 32;                     // deeper references are not loaded
    unsigned maxReferenceFiles = 1000;                   // per open; later ones are not loaded
    unsigned maxWarningsPerFile = 100;                   // the rest are counted, not shown
    unsigned maxGroupDepth = 64;                         // binary files: nesting; fails the open
    std::uint64_t maxChunks = 10'000'000;                // binary files: per file; fails the open
    std::uint64_t maxKeptBytes = std::uint64_t(1) << 30; // names and string values, whole scene; fails the open
    std::size_t maxReferencePathBytes = 4096;            // once expanded; longer ones are not loaded
};

// What a reader reads: the file at path, or bytes in memory named path in messages (their
// references are then recorded but never loaded, and nothing outside bytes is read).
struct SceneSource {
    std::string path;
    const std::string* bytes = nullptr;
    SceneFileLimits limits;
};

// Fills scene from source; returns false when it cannot be used, with at least one error in
// diagnostics.
using SceneReader = std::function<bool(const SceneSource& source, Scene& scene, Diagnostics& out)>;

// extension includes its dot (".ma"); fails when one is registered for it already.
MStatus registerReader(const std::string& extension, SceneReader reader);
void unregisterReader(const std::string& extension);

// Reads path into a fresh scene and makes that the current scene. Every diagnostic is
// reported; on failure the current scene stays as it was.
MStatus openScene(const std::string& path);

// While it lives, worker threads read the scenes at paths ahead of their opens, in order: at
// most jobs of them read or being read and not yet opened, and no new one started while the
// scenes read and not yet opened hold budgetBytes (the next scene to open is read whatever
// the budget). When openScene is asked for the next path of the list it takes that scene,
// waiting for it if need be, and reports then what its reader said: messages and results are
// those of reading it at its open. Any other open reads as without. The destructor waits for
// the scenes being read and drops those not opened.
class ScenesReadAhead {
public:
    static constexpr std::size_t kBudgetBytes = std::size_t(256) << 20;
    ScenesReadAhead(std::vector<std::string> paths, unsigned jobs, std::size_t budgetBytes = kBudgetBytes);
    ~ScenesReadAhead();
    // The processors this process may run on: the jobs a run uses by default.
    static unsigned defaultJobs();
    ScenesReadAhead(const ScenesReadAhead&) = delete;
    ScenesReadAhead& operator=(const ScenesReadAhead&) = delete;

    struct Queue;

private:
    std::unique_ptr<Queue> queue_;
};

// Called with the path of each scene openScene is about to read, before it is read; an
// empty observer for none.
void setOpenObserver(std::function<void(const std::string& path)> observer);

// The project folder relative texture and reference paths are tried against first, for
// every scene, instead of the one found from each scene's folder; empty to find it again.
void setProjectFolder(const std::string& folder);

// The readers for the scene file formats the host knows.
void registerBuiltinReaders();

}  // namespace host
