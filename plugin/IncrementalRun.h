#pragma once
// What an incremental run knows of the last one and leaves for the next: the records of the
// scenes whose files have not changed since, and the pages they still have.

#include "CommandArguments.h"

#include "Site.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace telvorin {

class IncrementalRun {
public:
    // Reads the last run's state in outputDirectory; a state that cannot be used is shown as
    // a warning, and every scene is then opened.
    IncrementalRun(const CommandArguments& arguments, const std::string& outputDirectory);

    // The last run's scene at path, when it was opened then and nothing it read has changed.
    std::optional<StateScene> unchanged(const std::string& path) const;
    // Whether every page old lists is there as the last run left it, for a record whose page
    // is where it was then, and nothing failed for the scene.
    static bool pagesKept(const StateScene& old, const SceneRecord& record);

    // The scene as this run documented it, for the next run's state: inputs are the files it
    // read (empty for a scene just opened: its file and its loaded references, looked up in
    // record, are taken).
    void addScene(const std::string& path, const SceneRecord* record, const std::string& error, std::vector<Finding> failures,
                  std::vector<FileStamp> inputs);
    // Writes the state and, with -prune, removes the pages of earlier states this run does
    // not have (else the state keeps them for a later -prune); false, after filing what
    // failed in log, when the state could not be written.
    bool finish(RunLog& log);

    std::size_t reused = 0;

private:
    const CommandArguments& arguments_;
    RunStateReader last_;
    RunStateWriter next_;
    // Every page of this run's state.
    std::unordered_set<std::string> pages_;
};

}  // namespace telvorin
