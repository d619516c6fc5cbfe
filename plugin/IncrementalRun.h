#pragma once
// What an incremental run knows of the last one and leaves for the next: the records of the
// scenes whose files have not changed since, and the pages they still have.

#include "CommandArguments.h"

#include "Site.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace telvorin {

// The names in the output folder as the run found it, and views of them to look pages up by: a
// library's hundred thousand pages are not copied. Moved, never copied: the views are of the
// names it holds, which a move leaves where they are.
class NamesThere {
public:
    NamesThere() = default;
    explicit NamesThere(std::vector<std::string> names);
    NamesThere(NamesThere&&) = default;
    NamesThere& operator=(NamesThere&&) = default;

    bool has(std::string_view name) const { return views_.count(name) != 0; }

private:
    std::vector<std::string> names_;
    std::unordered_set<std::string_view> views_;
};

class IncrementalRun {
public:
    // Reads the last run's state in outputDirectory; a state that cannot be used is shown as
    // a warning, and every scene is then opened.
    // Says in log why the last state cannot be used, when it cannot.
    // links are what the run's scene pages link to and mark beyond their scenes. The next
    // state's scenes are written on stateWriter, which is the state's alone.
    IncrementalRun(const CommandArguments& arguments, const std::string& outputDirectory, const ScenePageLinks& links, RunLog& log,
                   const Workers* stateWriter = nullptr);
    // Waits for the scenes still judged ahead.
    ~IncrementalRun();
    IncrementalRun(const IncrementalRun&) = delete;
    IncrementalRun& operator=(const IncrementalRun&) = delete;

    // Finds the last run's scenes, for a run that takes them one by one or copies them as they
    // are, while the output folder is listed. Says in log why the state cannot be used, when
    // that shows only now.
    void findLastScenes(RunLog& log);
    // The names in the output folder as the run found it: before the scenes are taken one by
    // one.
    void takeNamesThere(NamesThere names) {
        pagesThere_ = std::move(names);
        namesTaken_ = true;
    }
    // The scenes of names from first to end are to be taken in order by unchangedAt: they are
    // judged on workers, a batch of them at a time ahead of the run, with each one's record
    // read: the part the site's lists read when siteParts and the scene's page is its own,
    // else the whole record.
    void judgeAhead(const ScenePageNames& names, std::size_t first, std::size_t end, bool siteParts, const Workers& workers);
    // Of a run whose scenes scenesChanged judged, files changed: every scene is to be taken in
    // order by unchangedAt, with the part of its record the site's lists read, read on workers
    // ahead of the run; those scenes are not judged again, and the files their state lists
    // are taken as looked at.
    void readSitePartsAhead(const ScenePageNames& names, const std::vector<FileStamp>& files, const Workers& workers);
    struct Unchanged {
        // The last run's scene, when it was opened then and nothing it read has changed.
        std::optional<StateScene> last;
        // Its record, or the site's part of it (sitePart); none when it cannot be read.
        std::optional<SceneRecord> record;
        bool sitePart = false;
        // Of a site's part: its scene's pages stay (pagesKept), judged with it.
        bool pagesKept = false;
    };
    Unchanged unchangedAt(std::size_t scene);
    // The files the last run's scenes read that changed since, as they are now, when they are
    // few (at most kMostChanged) and the last run's state can tell: its site's pages were all
    // written, alike checked, and nothing is to be pruned. None otherwise. They are looked at
    // on workers.
    std::optional<std::vector<FileStamp>> filesChanged(const Workers& workers) const;
    // The scenes of the run whose own files are those of files; none when a file is no scene's.
    std::optional<std::vector<std::size_t>> scenesOfFiles(const std::vector<FileStamp>& files) const;
    // Of a state filesChanged tells from: the scenes that read one of files, as they are now,
    // when all else is as the last run left it: its scenes are the run's, in the same order and
    // named alike, and every page of theirs and of the site is there as it was left. None
    // otherwise, or past kMostChanged. When none read a changed file, only the index, whose
    // summary gives the run's date, need be written, with the last run's counts, and the state
    // stays as it is. The scenes are judged on workers.
    std::optional<std::vector<std::size_t>> scenesChanged(const ScenePageNames& names, const std::vector<FileStamp>& files,
                                                          const Workers& workers) const;
    static constexpr std::size_t kMostChanged = 64;
    const SiteCounts& siteCountsBefore() const { return last_.site()->counts; }
    // Whether a scene of scenesOfFiles, opened again as record, has the pages the last run
    // gave it: then no other scene's pages change for it.
    bool hasThePagesItHad(const std::string& path, const SceneRecord& record) const;
    // Whether such a scene, with nothing failed, leaves the site's pages as the last run wrote
    // them too: what the site reads of its record is as it was, and no scene used it (its
    // page, written anew, would lose its "Used By" section).
    bool keepsTheSite(const std::string& path, const SceneRecord& record) const;
    // The part of the scene at path's record the site read in the last run, with pagePath its
    // page; none when the state cannot tell, or when other scenes used it (its page, written
    // anew, lost its "Used By" section).
    std::optional<SceneRecord> siteRecordBefore(const std::string& path, const std::string& pagePath) const;
    // A scene of the run opened again, with nothing failed, before the rest were taken as the
    // last run left them.
    struct Reopened {
        std::size_t scene = 0;
        const SceneRecord* record = nullptr;
    };
    // Writes the state of a run whose scenes are the last run's, those of reopened (in the
    // list's order) opened again and the rest's lines copied as they are, and whose site pages
    // all stay (each of reopened keepsTheSite); false, after filing what failed in log, when
    // it could not be written.
    bool finishKeepingTheSite(RunLog& log, const ScenePageNames& names, const std::vector<Reopened>& reopened);
    // The same for a run that edited the site's pages where they lie: siteWritten are their
    // counts when they were all written, pagesWithUsedBy the scene pages with a "Used By"
    // section.
    bool finishEditingTheSite(RunLog& log, const ScenePageNames& names, const std::vector<Reopened>& reopened, const SiteCounts* siteWritten,
                              const std::vector<std::string>& pagesWithUsedBy);
    // Whether every page old lists is there, its scene page at pagePath, nothing failed for
    // the scene, and its pages link to and mark what this run's pages of record would.
    bool pagesKept(const StateScene& old, const std::string& pagePath, const SceneRecord& record) const;

    // The scene as this run documented it, for the next run's state. last is the last run's
    // scene when its record was taken (the files it read are those), and recordKept tells
    // whether that record is the last run's unchanged and so are its pages; the lines of a
    // scene kept so are taken from last. For a scene just opened, the files it read are its
    // own and those its open read. findingLines are the lines of the scene's file its findings
    // were placed at.
    void addScene(const std::string& path, const SceneRecord* record, const std::string& error, std::vector<Finding> failures,
                  LinesAtOffsets findingLines, StateScene* last, bool recordKept);
    // Writes the state, with the scene pages given a "Used By" section and, when the site's
    // pages were all written, their counts, and, with -prune, removes the pages of earlier
    // states this run does not have (else the state keeps them for a later -prune); false,
    // after filing what failed in log, when the state could not be written.
    bool finish(RunLog& log, const std::vector<std::string>& pagesWithUsedBy, const SiteCounts* siteWritten);
    // The scene pages the last run gave a "Used By" section.
    const std::vector<std::string>& pagesWithUsedByBefore() const { return last_.pagesWithUsedBy(); }

    // Frees a reused scene's record and last state on a worker, some scenes at a time: the
    // records read ahead were made of the workers' memory, which this thread waits for the
    // locks of. Those of a scene opened by this run are let go here.
    void discard(std::shared_ptr<const SceneRecord> record, std::optional<StateScene> last);

    std::size_t reused = 0;

private:
    void showProblem(RunLog& log) const;
    // The files looked at, as first seen.
    using Stamps = std::unordered_map<std::string, FileStamp>;
    // Scenes judged ahead, on a worker: from first to end, their lines as this thread read
    // them (into text, at one read where they lie together), each as unchangedAt gives it,
    // and the files looked at for them, which this run's stamps take when the run comes to
    // them.
    struct AheadBatch {
        std::size_t first = 0;
        std::size_t end = 0;
        std::size_t bytes = 0;
        std::vector<std::optional<RunStateReader::SceneLines>> lines;
        std::string text;
        std::vector<Unchanged> scenes;
        Stamps seen;
        std::atomic<bool> done{false};
        bool stampsTaken = false;
    };
    Unchanged judged(std::size_t scene, std::optional<StateScene> old, Stamps& seen) const;
    void judge(AheadBatch& batch) const;
    void awaitJudged(const AheadBatch& batch) const;
    void startBatches();
    // Whether old, the last run's scene at path, was opened then and nothing it read has
    // changed, each file judged as known has it, else as seen has it.
    bool readTheSame(const StateScene& old, const std::string& path, Stamps& seen, const Stamps* known = nullptr) const;
    // Whether nothing failed for old's scene and every page it lists is there, its scene page
    // at pagePath.
    bool pagesAsLeft(const StateScene& old, const std::string& pagePath) const;
    // Whether the page stamped is there as a run left it.
    bool pageThere(const FileStamp& page) const;
    // Whether the last run gave the scene page at pagePath a "Used By" section.
    bool hadUsedBy(const std::string& pagePath) const;
    // Writes into the next state the scenes of reopened and, between them, the last state's
    // lines of the others as they lie; inputs are then every file the scenes read. False,
    // after filing why in log, when the last state could not be read.
    bool addScenesKeepingOthers(RunLog& log, const ScenePageNames& names, const std::vector<Reopened>& reopened, std::vector<FileStamp>& inputs);
    // The site's part of the next state, of its pages as this run leaves them.
    StateSite siteAsLeft(const SiteCounts& counts) const;

    const CommandArguments& arguments_;
    const std::string outputDirectory_;
    // The current folder, against which the run's scene paths are made absolute.
    const std::string folder_;
    const ScenePageLinks& links_;
    NamesThere pagesThere_;
    bool namesTaken_ = false;
    RunStateReader last_;
    RunStateWriter next_;
    // The pages of this run's state but those of the scenes whose pages are all the last
    // run's, and those scenes.
    std::unordered_set<std::string> pages_;
    std::unordered_set<std::string> keptScenes_;
    // As this run first saw each file; with the files of the scenes it opened, every file its
    // scenes read, for the next run's state.
    mutable Stamps stamps_;

    const ScenePageNames* aheadNames_ = nullptr;
    const Workers* workers_ = nullptr;
    bool siteParts_ = false;
    // The scenes taken were judged before: only their site parts are read.
    bool readOnly_ = false;
    std::size_t nextAhead_ = 0;
    std::size_t endAhead_ = 0;
    std::deque<AheadBatch> batches_;
    std::size_t bytesAhead_ = 0;
    struct Spent {
        std::vector<std::shared_ptr<const SceneRecord>> records;
        std::vector<StateScene> scenes;
        // What is left of the batches judged: made on the workers too.
        std::vector<std::vector<Unchanged>> judged;
        std::vector<Stamps> seen;
        std::size_t bytes = 0;
    };
    std::shared_ptr<Spent> spent_;
    Spent& spending();
    // Hands what waits to be freed to a worker once there is enough of it.
    void freeWhenEnough();
};

}  // namespace telvorin
