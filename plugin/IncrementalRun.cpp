#include "IncrementalRun.h"

#include "CommandRun.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <set>
#include <system_error>

namespace telvorin {
namespace {

// The pages a scene's record gives it: its scene page, then each node's.
std::vector<std::string> pagesOf(const SceneRecord& record) {
    std::vector<std::string> pages{record.pagePath};
    for (const NodeNotes& node : record.nodes) pages.push_back(record.pagePath + nodePageFileName("", node.name));
    return pages;
}

// The files a scene just opened read: its own, and each the host read or looked for in vain
// (a reference found nowhere is watched where it was looked for first: its coming back
// changes the scene).
std::vector<FileStamp> inputsOf(const SceneRecord& record, const std::string& folder) {
    std::vector<FileStamp> inputs{stampOf(normalScenePath(record.scenePath, folder))};
    for (const std::string& file : record.filesLookedAt) inputs.push_back(stampOf(normalScenePath(file, folder)));
    return inputs;
}

void removePage(RunLog& log, const std::string& page) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = fs::u8path(page);
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return;
    if (!fs::remove(file, error) && error) {
        showCommandWarning(log, page, "not pruned: " + error.message());
    }
}

}  // namespace

NamesThere::NamesThere(std::vector<std::string> names) : names_(std::move(names)) {
    views_.reserve(names_.size());
    for (const std::string& name : names_) views_.insert(name);
}

IncrementalRun::IncrementalRun(const CommandArguments& arguments, const std::string& outputDirectory, const ScenePageLinks& links, RunLog& log)
    : arguments_(arguments),
      outputDirectory_(outputDirectory),
      folder_(currentFolder()),
      links_(links),
      last_(outputDirectory, arguments.settings),
      next_(outputDirectory, arguments.settings) {
    if (!last_.problem().empty()) showProblem(log);
}

IncrementalRun::~IncrementalRun() {
    if (std::any_of(batches_.begin(), batches_.end(), [](const AheadBatch& batch) { return !batch.done; })) workers_->waitForAll();
}

void IncrementalRun::findLastScenes(RunLog& log) {
    const bool known = !last_.problem().empty();
    last_.index();
    if (!known && !last_.problem().empty()) showProblem(log);
}

void IncrementalRun::showProblem(RunLog& log) const {
    showCommandWarning(log, last_.path(), last_.problem() + "; every scene is opened");
}

void IncrementalRun::judgeAhead(const ScenePageNames& names, std::size_t first, std::size_t end, bool siteParts, const Workers& workers) {
    aheadNames_ = &names;
    workers_ = &workers;
    siteParts_ = siteParts;
    nextAhead_ = first;
    endAhead_ = end;
    // The workers judge the scenes' links by it: made here, none of them waits at its lock
    // while another makes it.
    if (links_.scenes && first < end) links_.scenes->makeIndex();
}

IncrementalRun::Unchanged IncrementalRun::judged(std::size_t scene, std::optional<StateScene> old, Stamps& seen) const {
    Unchanged found;
    if (!old || !readTheSame(*old, aheadNames_->pathOf(scene), seen)) return found;
    found.last = std::move(old);
    found.sitePart = siteParts_ && !aheadNames_->earlierWithPage(scene);
    found.record = found.sitePart ? RunStateReader::siteRecord(*found.last) : RunStateReader::record(*found.last);
    // Looking at its pages and links is most of what a reused scene costs the run's thread.
    found.pagesKept = found.sitePart && found.record && pagesKept(*found.last, outputDirectory_ + aheadNames_->fileOf(scene), *found.record);
    return found;
}

void IncrementalRun::judge(AheadBatch& batch) const {
    try {
        for (std::size_t i = 0; i < batch.lines.size(); ++i) {
            std::optional<StateScene> old = batch.lines[i] ? RunStateReader::sceneOfLines(batch.text, *batch.lines[i]) : std::nullopt;
            batch.scenes.push_back(judged(batch.first + i, std::move(old), batch.seen));
        }
    } catch (const std::exception&) {
        // Out of memory, say: the run judges these scenes itself when it comes to them.
        batch.scenes.clear();
    }
    batch.lines = {};
    batch.text = {};
    batch.done = true;
}

// This thread reads the lines of a batch of scenes, which go to the workers to be judged,
// while what they hold stays within a budget: a library's scenes are small, but a scene of a
// hundred thousand nodes has lines of megabytes.
void IncrementalRun::startBatches() {
    constexpr std::size_t kBatchScenes = 32;
    constexpr std::size_t kMostBatches = 8;
    constexpr std::size_t kMostBytesAhead = std::size_t(16) << 20;
    while (nextAhead_ < endAhead_ && batches_.size() < kMostBatches && (batches_.empty() || bytesAhead_ < kMostBytesAhead)) {
        AheadBatch& batch = batches_.emplace_back();
        batch.first = nextAhead_;
        batch.end = std::min(nextAhead_ + kBatchScenes, endAhead_);
        for (std::size_t scene = batch.first; scene < batch.end; ++scene) {
            batch.lines.push_back(last_.linesOf(aheadNames_->pathOf(scene)));
            batch.bytes += batch.lines.back() ? batch.lines.back()->bytes : 0;
            // A batch of large scenes ends at the budget.
            if (batch.bytes >= kMostBytesAhead) batch.end = scene + 1;
        }
        batch.text = last_.readLines(batch.lines);
        nextAhead_ = batch.end;
        bytesAhead_ += batch.bytes;
        if (!workers_->submit([this, &batch] { judge(batch); })) judge(batch);
    }
}

IncrementalRun::Spent& IncrementalRun::spending() {
    if (!spent_) spent_ = std::make_shared<Spent>();
    return *spent_;
}

void IncrementalRun::freeWhenEnough() {
    constexpr std::size_t kSpentScenes = 64;
    // What waits to be freed is held a while: scenes of large records go sooner.
    constexpr std::size_t kMostSpentBytes = std::size_t(4) << 20;
    if (spent_->scenes.size() < kSpentScenes && spent_->bytes < kMostSpentBytes) return;
    // The task holds the last reference, and lets it go itself: the scenes are freed on the
    // worker, whatever the pool does with a task once it has run.
    std::shared_ptr<Spent> spent = std::move(spent_);
    workers_->submit([spent = std::move(spent)]() mutable { spent.reset(); });
}

void IncrementalRun::discard(std::shared_ptr<const SceneRecord> record, std::optional<StateScene> last) {
    // A scene opened by this run was made here.
    if (!workers_ || !last) return;
    Spent& spent = spending();
    // A record takes about what its lines in the state do.
    spent.bytes += last->line.size() + last->siteLine.size() + last->recordLine.size();
    if (record) spent.records.push_back(std::move(record));
    spent.scenes.push_back(std::move(*last));
    freeWhenEnough();
}

IncrementalRun::Unchanged IncrementalRun::unchangedAt(std::size_t scene) {
    if (!last_.usable()) return {};
    const auto judgedHere = [&] { return judged(scene, last_.scene(aheadNames_->pathOf(scene)), stamps_); };
    // Scenes are taken in order: the batches of those before are done with.
    while (!batches_.empty() && batches_.front().end <= scene) {
        AheadBatch& done = batches_.front();
        if (!done.done) workers_->waitForAll();
        bytesAhead_ -= done.bytes;
        spending().judged.push_back(std::move(done.scenes));
        spending().seen.push_back(std::move(done.seen));
        batches_.pop_front();
    }
    startBatches();
    if (batches_.empty() || scene < batches_.front().first) return judgedHere();
    AheadBatch& batch = batches_.front();
    if (!batch.done) workers_->waitForAll();
    if (!batch.stampsTaken) {
        for (auto& [path, stamp] : batch.seen) stamps_.try_emplace(path, stamp);
        batch.stampsTaken = true;
    }
    // A batch its worker could not finish is judged here.
    if (batch.scenes.size() != batch.end - batch.first) return judgedHere();
    return std::move(batch.scenes[scene - batch.first]);
}

bool IncrementalRun::readTheSame(const StateScene& old, const std::string& path, Stamps& seen, const Stamps* known) const {
    if (!old.opened || old.inputs.empty()) return false;
    // Its first input is its own file: a path given relative names another file when the run
    // is made from another folder.
    if (old.inputs.front().path != normalScenePath(path, folder_)) return false;
    for (const FileStamp& input : old.inputs) {
        const auto found = known ? known->find(input.path) : Stamps::const_iterator{};
        const FileStamp* now = known && found != known->end() ? &found->second : nullptr;
        if (!now) {
            // Scenes share their rigs and props: each file is looked at once.
            const auto [stamp, added] = seen.try_emplace(input.path);
            if (added) stamp->second = stampOf(input.path);
            now = &stamp->second;
        }
        if (now->size != input.size || now->modified != input.modified) return false;
    }
    return true;
}

bool IncrementalRun::sceneKept(const StateScene& old, std::size_t scene, const ScenePageNames& names, Stamps& seen, const Stamps& known) const {
    const std::string& path = names.pathOf(scene);
    return old.path == path && !names.earlierWithPage(scene) && readTheSame(old, path, seen, &known) &&
           pagesAsLeft(old, outputDirectory_ + names.fileOf(scene));
}

bool IncrementalRun::nothingChanged(const ScenePageNames& names, const Workers& workers) const {
    const std::optional<StateSite>& site = last_.site();
    if (!last_.usable() || !site || site->checked != arguments_.check || (arguments_.prune && !last_.orphans().empty())) return false;
    // Every file the scenes read is looked at first, on the workers, in blocks: a file changed
    // ends the reading of the scenes' lines early. A scene's files are then judged by these.
    Stamps known;
    for (const FileStamp& input : site->inputs) known.emplace(input.path, input);
    std::atomic<bool> same{true};
    const auto lookAt = [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end && same; ++i) {
            const FileStamp& input = site->inputs[i];
            const FileStamp now = stampOf(input.path);
            if (now.size != input.size || now.modified != input.modified) same = false;
        }
    };
    // Scenes go to the workers in batches while the next are read: reading their lines is the
    // lesser part.
    struct Batch {
        std::size_t first = 0;
        std::vector<std::pair<std::string, std::size_t>> lines;
    };
    constexpr std::size_t kBatchScenes = 256;
    // Past so many batches ahead of the workers, the lines read wait in memory: this thread
    // judges the next itself.
    constexpr std::size_t kBatchesAhead = 8;
    std::atomic<std::size_t> judged{0};
    std::atomic<std::size_t> batchesJudged{0};
    const auto judge = [&](Batch& batch) {
        Stamps seen;
        for (std::size_t i = 0; i < batch.lines.size() && same; ++i) {
            const std::optional<StateScene> old = RunStateReader::sceneOfLine(std::move(batch.lines[i].first), batch.lines[i].second);
            if (!old || !sceneKept(*old, batch.first + i, names, seen, known)) same = false;
        }
        if (same) judged += batch.lines.size();
        batch.lines = {};
        ++batchesJudged;
    };
    std::deque<Batch> batches(1);
    std::size_t given = 0;
    bool whole = false;
    try {
        constexpr std::size_t kFilesLookedAtTogether = 1024;
        for (std::size_t first = 0; first < site->inputs.size(); first += kFilesLookedAtTogether) {
            const std::size_t end = std::min(first + kFilesLookedAtTogether, site->inputs.size());
            if (!workers.submit([&lookAt, first, end] { lookAt(first, end); })) lookAt(first, end);
        }
        whole = last_.eachSceneLine([&](std::string line, std::size_t recordBytes) {
            if (++given > names.size()) return false;
            Batch& batch = batches.back();
            batch.lines.emplace_back(std::move(line), recordBytes);
            if (batch.lines.size() == kBatchScenes) {
                if (batches.size() > batchesJudged + kBatchesAhead || !workers.submit([&judge, &batch] { judge(batch); })) judge(batch);
                batches.push_back({batch.first + kBatchScenes, {}});
            }
            return same.load();
        });
        judge(batches.back());
    } catch (...) {
        // The workers hold the batches.
        workers.waitForAll();
        throw;
    }
    workers.waitForAll();
    if (!whole || !same || judged != names.size()) return false;
    // A site page replaced since, by a run without -incremental say, is another file.
    for (const FileStamp& page : site->pages) {
        const FileStamp now = stampOf(page.path);
        if (now.size != page.size || now.modified != page.modified) return false;
    }
    return true;
}

bool IncrementalRun::pageThere(const FileStamp& page) const {
    if (page.size < 0 || page.path.compare(0, outputDirectory_.size(), outputDirectory_) != 0) return false;
    // Pages are replaced whole, never written in place: one that is there is as a run wrote
    // it, so one listing of the folder tells every scene's, without a look at each page.
    return pagesThere_.has(std::string_view(page.path).substr(outputDirectory_.size()));
}

bool IncrementalRun::pagesAsLeft(const StateScene& old, const std::string& pagePath) const {
    if (!old.failures.empty() || old.pages.empty() || old.pages.front().path != pagePath) return false;
    for (const FileStamp& page : old.pages) {
        if (!pageThere(page)) return false;
    }
    return true;
}

bool IncrementalRun::pagesKept(const StateScene& old, const std::string& pagePath, const SceneRecord& record) const {
    return pagesAsLeft(old, pagePath) && old.pageLinks == scenePageLinksOf(record, links_);
}

void IncrementalRun::addScene(const std::string& path, const SceneRecord* record, const std::string& error, std::vector<Finding> failures,
                              LinesAtOffsets findingLines, const StateScene* last, const std::string& recordLine) {
    if (last && !recordLine.empty() && failures.empty() && findingLines == last->findingLines) {
        // Nothing of the scene changed, its pages neither: both its lines are the last state's.
        // Its pages are no other scene's (a page two scenes claimed failed), so they need not
        // be remembered to tell what is left over.
        keptScenes_.insert(path);
        return next_.addSceneLines(last->line, last->siteLine, recordLine);
    }
    StateScene scene{path, {}, {}, {}, error, std::move(failures), std::move(findingLines), record != nullptr, "", "", ""};
    if (record) {
        scene.inputs = last ? last->inputs : inputsOf(*record, folder_);
        if (last && !recordLine.empty()) {
            scene.pages = last->pages;
        } else {
            for (const std::string& page : pagesOf(*record)) scene.pages.push_back(sizeStampOf(page));
        }
        for (const FileStamp& page : scene.pages) pages_.insert(page.path);
        // A scene just opened read its files after the run first looked at them, if it did.
        if (!last) {
            for (const FileStamp& input : scene.inputs) stamps_.try_emplace(input.path, input);
        }
        scene.pageLinks = scenePageLinksOf(*record, links_);
    }
    // A record the last run's is the site's part of: that stays, whatever was looked up again.
    next_.addScene(scene, record, last ? last->siteLine : "", recordLine);
}

bool IncrementalRun::finish(RunLog& log, const std::vector<std::string>& pagesWithUsedBy, const SiteCounts* siteWritten) {
    // The pages the last state lists that this run does not have: removed with -prune (only
    // what is a regular file; nothing else in the folder is touched), else kept in the state
    // for a later run to prune.
    std::set<std::string> orphans;
    const auto notOurs = [&](const std::string& page) {
        if (!pages_.count(page)) orphans.insert(page);
    };
    for (const std::string& page : last_.orphans()) notOurs(page);
    for (const std::string& path : last_.paths()) {
        // A scene whose pages are the last run's has none of them left over.
        if (keptScenes_.count(path)) continue;
        const std::optional<StateScene> old = last_.scene(path);
        if (!old) continue;
        for (const FileStamp& page : old->pages) notOurs(page.path);
    }
    if (arguments_.prune) {
        for (const std::string& page : orphans) removePage(log, page);
        orphans.clear();
    }
    std::optional<StateSite> site;
    if (siteWritten) {
        site = StateSite{arguments_.check, *siteWritten, {}, {}};
        for (const std::string& page : sitePagesBesideIndex()) site->pages.push_back(stampOf(outputDirectory_ + page));
        // Every scene's files are among those the run looked at: a reused scene's were, to
        // tell it unchanged.
        for (const auto& [path, stamp] : stamps_) site->inputs.push_back(stamp);
        std::sort(site->inputs.begin(), site->inputs.end(), [](const FileStamp& a, const FileStamp& b) { return a.path < b.path; });
    }
    return next_.finish(log, std::vector<std::string>(orphans.begin(), orphans.end()), pagesWithUsedBy, site);
}

}  // namespace telvorin
