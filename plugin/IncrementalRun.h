#pragma once
// What an incremental run knows of the last one and leaves for the next: the records of the
// scenes whose files have not changed since, and the pages they still have.

#include "CommandArguments.h"

#include "Site.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace telvorin {

class IncrementalRun {
public:
    // Reads the last run's state in outputDirectory; a state that cannot be used is shown as
    // a warning, and every scene is then opened.
    // Says in log why the last state cannot be used, when it cannot.
    // namesThere are the names in outputDirectory as the run found it; links are what the
    // run's scene pages link to and mark beyond their scenes.
    IncrementalRun(const CommandArguments& arguments, const std::string& outputDirectory, std::vector<std::string> namesThere,
                   const ScenePageLinks& links, RunLog& log);

    // The last run's scene at path, when it was opened then and nothing it read has changed.
    std::optional<StateScene> unchanged(const std::string& path) const;
    // Whether every page old lists is there, its scene page at pagePath, nothing failed for
    // the scene, and its pages link to and mark what this run's pages of record would.
    bool pagesKept(const StateScene& old, const std::string& pagePath, const SceneRecord& record);

    // The scene as this run documented it, for the next run's state. last is the last run's
    // scene when its record was taken (the files it read are those), and recordLine that
    // record's line when the record is the last run's unchanged and so are its pages; for a
    // scene just opened, the files it read are its own and those its open read.
    void addScene(const std::string& path, const SceneRecord* record, const std::string& error, std::vector<Finding> failures,
                  const StateScene* last, const std::string& recordLine);
    // Writes the state, with the scene pages given a "Used By" section, and, with -prune,
    // removes the pages of earlier states this run does not have (else the state keeps them
    // for a later -prune); false, after filing what failed in log, when the state could not
    // be written.
    bool finish(RunLog& log, const std::vector<std::string>& pagesWithUsedBy);
    // The scene pages the last run gave a "Used By" section.
    const std::vector<std::string>& pagesWithUsedByBefore() const { return last_.pagesWithUsedBy(); }

    std::size_t reused = 0;

private:
    // The file as this run first saw it.
    const FileStamp& stampNow(const std::string& path) const;

    const CommandArguments& arguments_;
    const std::string outputDirectory_;
    // The current folder, against which the run's scene paths are made absolute.
    const std::string folder_;
    const ScenePageLinks& links_;
    // The files of the output directory, by their paths as pages are named.
    std::unordered_set<std::string> pagesThere_;
    RunStateReader last_;
    RunStateWriter next_;
    // The pages of this run's state but those of the scenes whose pages are all the last
    // run's, and those scenes.
    std::unordered_set<std::string> pages_;
    std::unordered_set<std::string> keptScenes_;
    mutable std::unordered_map<std::string, FileStamp> stamps_;
};

}  // namespace telvorin
