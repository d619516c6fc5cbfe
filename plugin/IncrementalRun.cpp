#include "IncrementalRun.h"

#include "CommandRun.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <iterator>
#include <map>
#include <stdexcept>
#include <set>
#include <system_error>
#include <thread>

namespace telvorin {
namespace {

// The pages a scene's record gives it: its scene page, then each node's.
std::vector<std::string> pagesOf(const SceneRecord& record) {
    std::vector<std::string> pages{record.pagePath};
    for (const NodeNotes& node : record.nodes) pages.push_back(record.pagePath + nodePageFileName("", node.name));
    return pages;
}

// A scene's pages as its record gives them, with their sizes now.
std::vector<FileStamp> pageStampsOf(const SceneRecord& record) {
    std::vector<FileStamp> stamps;
    for (const std::string& page : pagesOf(record)) stamps.push_back(sizeStampOf(page));
    return stamps;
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

IncrementalRun::IncrementalRun(const CommandArguments& arguments, const std::string& outputDirectory, const ScenePageLinks& links, RunLog& log,
                               const Workers* stateWriter)
    : arguments_(arguments),
      outputDirectory_(outputDirectory),
      folder_(currentFolder()),
      links_(links),
      last_(outputDirectory, arguments.settings),
      next_(outputDirectory, arguments.settings, stateWriter) {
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

void IncrementalRun::readSitePartsAhead(const ScenePageNames& names, const std::vector<FileStamp>& files, const Workers& workers) {
    readOnly_ = true;
    for (const FileStamp& input : last_.site()->inputs) stamps_.emplace(input.path, input);
    for (const FileStamp& now : files) stamps_[now.path] = now;
    judgeAhead(names, 0, names.size(), true, workers);
}

IncrementalRun::Unchanged IncrementalRun::judged(std::size_t scene, std::optional<StateScene> old, Stamps& seen) const {
    Unchanged found;
    if (!old || (!readOnly_ && !readTheSame(*old, aheadNames_->pathOf(scene), seen))) return found;
    found.last = std::move(old);
    found.sitePart = siteParts_ && !aheadNames_->earlierWithPage(scene);
    found.record = found.sitePart ? RunStateReader::siteRecord(*found.last) : RunStateReader::record(*found.last);
    if (readOnly_) return found;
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
    } catch (...) {
        // Out of memory, say: the run judges these scenes itself when it comes to them.
        batch.scenes.clear();
    }
    batch.lines = {};
    batch.text = {};
    batch.done.store(true, std::memory_order_release);
}

void IncrementalRun::awaitJudged(const AheadBatch& batch) const {
    // That batch alone: waiting for the workers would wait for the batches after it too, and
    // leave them idle while this thread takes those.
    while (!batch.done.load(std::memory_order_acquire)) std::this_thread::yield();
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
        awaitJudged(done);
        bytesAhead_ -= done.bytes;
        spending().judged.push_back(std::move(done.scenes));
        spending().seen.push_back(std::move(done.seen));
        batches_.pop_front();
    }
    startBatches();
    if (batches_.empty() || scene < batches_.front().first) return judgedHere();
    AheadBatch& batch = batches_.front();
    awaitJudged(batch);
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

std::optional<std::vector<FileStamp>> IncrementalRun::filesChanged(const Workers& workers) const {
    const std::optional<StateSite>& site = last_.site();
    if (!last_.usable() || !site || site->checked != arguments_.check || (arguments_.prune && !last_.orphans().empty())) return std::nullopt;
    // Every file the scenes read is looked at, on the workers, in blocks; past kMostChanged
    // changed, so many scenes are to be opened that the run takes them one by one.
    constexpr std::size_t kFilesLookedAtTogether = 1024;
    std::vector<std::vector<FileStamp>> changedIn((site->inputs.size() + kFilesLookedAtTogether - 1) / kFilesLookedAtTogether);
    std::atomic<std::size_t> changed{0};
    const auto lookAt = [&](std::size_t block) {
        const std::size_t end = std::min((block + 1) * kFilesLookedAtTogether, site->inputs.size());
        for (std::size_t i = block * kFilesLookedAtTogether; i < end && changed <= kMostChanged; ++i) {
            const FileStamp& input = site->inputs[i];
            FileStamp now = stampOf(input.path);
            if (now.size == input.size && now.modified == input.modified) continue;
            changedIn[block].push_back(std::move(now));
            ++changed;
        }
    };
    try {
        for (std::size_t block = 0; block < changedIn.size(); ++block) {
            if (!workers.submit([&lookAt, block] { lookAt(block); })) lookAt(block);
        }
    } catch (...) {
        // The workers hold the blocks.
        workers.waitForAll();
        throw;
    }
    workers.waitForAll();
    if (changed > kMostChanged) return std::nullopt;
    std::vector<FileStamp> files;
    for (std::vector<FileStamp>& block : changedIn) std::move(block.begin(), block.end(), std::back_inserter(files));
    return files;
}

std::optional<std::vector<std::size_t>> IncrementalRun::scenesOfFiles(const std::vector<FileStamp>& files) const {
    std::vector<std::size_t> scenes;
    for (const FileStamp& file : files) {
        const std::optional<std::size_t> scene = links_.scenes ? links_.scenes->sceneAt(file.path) : std::nullopt;
        if (!scene) return std::nullopt;
        scenes.push_back(*scene);
    }
    std::sort(scenes.begin(), scenes.end());
    scenes.erase(std::unique(scenes.begin(), scenes.end()), scenes.end());
    return scenes;
}

std::optional<std::vector<std::size_t>> IncrementalRun::scenesChanged(const ScenePageNames& names, const std::vector<FileStamp>& files,
                                                                       const Workers& workers) const {
    const std::optional<StateSite>& site = last_.site();
    Stamps known;
    for (const FileStamp& input : site->inputs) known.emplace(input.path, input);
    for (const FileStamp& now : files) known[now.path] = now;
    std::atomic<bool> alike{true};
    // Scenes go to the workers in batches while the next are read: reading their lines is the
    // lesser part. A scene whose files are not as its lines have them is one changed.
    struct Batch {
        std::size_t first = 0;
        std::vector<std::pair<std::string, std::size_t>> lines;
        std::vector<std::size_t> changed;
    };
    constexpr std::size_t kBatchScenes = 256;
    // Past so many bytes of lines read ahead of the workers, the lines wait in memory: this
    // thread judges the next batch itself.
    constexpr std::size_t kMostBytesAhead = std::size_t(16) << 20;
    std::atomic<std::size_t> judged{0};
    std::atomic<std::size_t> bytesAhead{0};
    std::atomic<std::size_t> changedScenes{0};
    const auto judge = [&](Batch& batch) {
        std::size_t bytes = 0;
        for (const auto& line : batch.lines) bytes += line.first.size();
        Stamps seen;
        for (std::size_t i = 0; i < batch.lines.size() && alike; ++i) {
            const std::size_t scene = batch.first + i;
            const std::optional<StateScene> old = RunStateReader::sceneOfLine(std::move(batch.lines[i].first), batch.lines[i].second);
            const std::string& path = names.pathOf(scene);
            if (!old || old->path != path || names.earlierWithPage(scene) || !pagesAsLeft(*old, outputDirectory_ + names.fileOf(scene))) {
                alike = false;
            } else if (!readTheSame(*old, path, seen, &known)) {
                batch.changed.push_back(scene);
                if (++changedScenes > kMostChanged) alike = false;
            }
        }
        if (alike) judged += batch.lines.size();
        batch.lines = {};
        bytesAhead -= bytes;
    };
    std::deque<Batch> batches(1);
    std::size_t given = 0;
    bool whole = false;
    try {
        whole = last_.eachSceneLine([&](std::string line, std::size_t recordBytes) {
            if (++given > names.size()) return false;
            Batch& batch = batches.back();
            bytesAhead += line.size();
            batch.lines.emplace_back(std::move(line), recordBytes);
            if (batch.lines.size() == kBatchScenes) {
                if (bytesAhead > kMostBytesAhead || !workers.submit([&judge, &batch] { judge(batch); })) judge(batch);
                batches.push_back({batch.first + kBatchScenes, {}, {}});
            }
            return alike.load();
        });
        judge(batches.back());
    } catch (...) {
        workers.waitForAll();
        throw;
    }
    workers.waitForAll();
    if (!whole || !alike || judged != names.size()) return std::nullopt;
    // A site page replaced since, by a run without -incremental say, is another file.
    for (const FileStamp& page : site->pages) {
        const FileStamp now = stampOf(page.path);
        if (now.size != page.size || now.modified != page.modified) return std::nullopt;
    }
    std::vector<std::size_t> changed;
    for (const Batch& batch : batches) changed.insert(changed.end(), batch.changed.begin(), batch.changed.end());
    return changed;
}

bool IncrementalRun::hasThePagesItHad(const std::string& path, const SceneRecord& record) const {
    const std::optional<StateScene> old = last_.scene(path);
    if (!old) return false;
    const std::vector<std::string> pages = pagesOf(record);
    return std::equal(pages.begin(), pages.end(), old->pages.begin(), old->pages.end(),
                      [](const std::string& page, const FileStamp& before) { return page == before.path; });
}

bool IncrementalRun::hadUsedBy(const std::string& pagePath) const {
    const std::vector<std::string>& used = last_.pagesWithUsedBy();
    return std::find(used.begin(), used.end(), pagePath) != used.end();
}

bool IncrementalRun::keepsTheSite(const std::string& path, const SceneRecord& record) const {
    if (hadUsedBy(record.pagePath)) return false;
    const std::optional<StateScene> old = last_.scene(path);
    return old && old->siteLine == RunStateWriter::siteLineOf(&record);
}

std::optional<SceneRecord> IncrementalRun::siteRecordBefore(const std::string& path, const std::string& pagePath) const {
    if (hadUsedBy(pagePath)) return std::nullopt;
    const std::optional<StateScene> old = last_.scene(path);
    std::optional<SceneRecord> record = old ? RunStateReader::siteRecord(*old) : std::nullopt;
    if (record) record->pagePath = pagePath;
    return record;
}

bool IncrementalRun::addScenesKeepingOthers(RunLog& log, const ScenePageNames& names, const std::vector<Reopened>& reopened,
                                            std::vector<FileStamp>& inputs) {
    // The lines of the scenes between those opened again are copied from the last state as
    // they lie there, in stretches of about this many bytes.
    constexpr std::size_t kStretchBytes = std::size_t(1) << 20;
    std::vector<std::optional<RunStateReader::SceneLines>> stretch;
    const auto copyStretch = [&] {
        if (stretch.empty()) return;
        RunStateReader::SceneLines all = *stretch.front();
        all.bytes = static_cast<std::size_t>(stretch.back()->at + static_cast<std::streamoff>(stretch.back()->bytes) - all.at);
        stretch = {all};
        std::string text = last_.readLines(stretch);
        if (!stretch.front()) throw std::runtime_error("cannot be read");
        next_.addScenesAsRead(std::move(text));
        stretch.clear();
    };
    std::map<std::string, FileStamp> read;
    for (const FileStamp& input : last_.site()->inputs) read.emplace(input.path, input);
    auto next = reopened.begin();
    try {
        for (std::size_t scene = 0; scene < names.size(); ++scene) {
            if (next != reopened.end() && next->scene == scene) {
                copyStretch();
                const SceneRecord& record = *next->record;
                const StateScene state{
                    names.pathOf(scene), inputsOf(record, folder_), pageStampsOf(record), scenePageLinksOf(record, links_), "", {}, {}, true, "", "", ""};
                for (const FileStamp& input : state.inputs) read[input.path] = input;
                next_.addScene(state, &record);
                ++next;
                continue;
            }
            std::optional<RunStateReader::SceneLines> lines = last_.linesOf(names.pathOf(scene));
            if (!lines) throw std::runtime_error("has no scene " + names.pathOf(scene));
            // The last run's scenes are this run's, in its order: each scene's lines follow the
            // one's before, after the "\n," between them.
            if (!stretch.empty() && lines->at != stretch.back()->at + static_cast<std::streamoff>(stretch.back()->bytes) + 2) copyStretch();
            stretch.push_back(lines);
            if (static_cast<std::size_t>(lines->at - stretch.front()->at) >= kStretchBytes) copyStretch();
        }
        copyStretch();
    } catch (const std::runtime_error& failure) {
        // The next state is then not written: the last one stays, and its changed scenes are
        // opened again by the next run.
        log.addFailure({FindingKind::PageNotWritten, std::nullopt, std::nullopt,
                        writingFailure(runStatePath(outputDirectory_), std::string("the last state ") + failure.what())});
        return false;
    }
    inputs.clear();
    for (auto& [path, stamp] : read) inputs.push_back(std::move(stamp));
    return true;
}

bool IncrementalRun::finishKeepingTheSite(RunLog& log, const ScenePageNames& names, const std::vector<Reopened>& reopened) {
    StateSite site = *last_.site();
    return addScenesKeepingOthers(log, names, reopened, site.inputs) && next_.finish(log, last_.orphans(), last_.pagesWithUsedBy(), site);
}

bool IncrementalRun::finishEditingTheSite(RunLog& log, const ScenePageNames& names, const std::vector<Reopened>& reopened,
                                          const SiteCounts* siteWritten, const std::vector<std::string>& pagesWithUsedBy) {
    std::vector<FileStamp> inputs;
    if (!addScenesKeepingOthers(log, names, reopened, inputs)) return false;
    std::optional<StateSite> site;
    if (siteWritten) {
        site = siteAsLeft(*siteWritten);
        site->inputs = std::move(inputs);
    }
    return next_.finish(log, last_.orphans(), pagesWithUsedBy, site);
}

StateSite IncrementalRun::siteAsLeft(const SiteCounts& counts) const {
    StateSite site{arguments_.check, counts, {}, {}};
    for (const std::string& page : sitePagesBesideIndex()) site.pages.push_back(stampOf(outputDirectory_ + page));
    return site;
}

bool IncrementalRun::pageThere(const FileStamp& page) const {
    if (page.size < 0 || page.path.compare(0, outputDirectory_.size(), outputDirectory_) != 0) return false;
    // Pages are replaced whole, never written in place: one that is there is as a run wrote
    // it, so one listing of the folder tells every scene's, without a look at each page. Until
    // the listing is taken, the page is looked at: the workers look at a library's pages
    // sooner than one thread lists a folder of them.
    if (!namesTaken_) {
        std::error_code error;
        return std::filesystem::symlink_status(std::filesystem::u8path(page.path), error).type() != std::filesystem::file_type::not_found;
    }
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
                              LinesAtOffsets findingLines, StateScene* last, bool recordKept) {
    if (last && recordKept && failures.empty() && findingLines == last->findingLines) {
        // Nothing of the scene changed, its pages neither: both its lines are the last state's.
        // Its pages are no other scene's (a page two scenes claimed failed), so they need not
        // be remembered to tell what is left over.
        keptScenes_.insert(path);
        return next_.addSceneLines(std::move(last->line), std::move(last->siteLine), std::move(last->recordLine));
    }
    const bool recordStays = last && recordKept;
    StateScene scene{path, {}, {}, {}, error, std::move(failures), std::move(findingLines), record != nullptr, "", "", ""};
    if (record) {
        scene.inputs = last ? last->inputs : inputsOf(*record, folder_);
        scene.pages = recordStays ? last->pages : pageStampsOf(*record);
        for (const FileStamp& page : scene.pages) pages_.insert(page.path);
        // A scene just opened read its files after the run first looked at them, if it did.
        if (!last) {
            for (const FileStamp& input : scene.inputs) stamps_.try_emplace(input.path, input);
        }
        scene.pageLinks = scenePageLinksOf(*record, links_);
    }
    // A record the last run's is the site's part of: that stays, whatever was looked up again.
    next_.addScene(scene, record, last ? last->siteLine : "", recordStays ? last->recordLine : "");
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
        site = siteAsLeft(*siteWritten);
        // Every scene's files are among those the run looked at: a reused scene's were, to
        // tell it unchanged.
        for (const auto& [path, stamp] : stamps_) site->inputs.push_back(stamp);
        std::sort(site->inputs.begin(), site->inputs.end(), [](const FileStamp& a, const FileStamp& b) { return a.path < b.path; });
    }
    return next_.finish(log, std::vector<std::string>(orphans.begin(), orphans.end()), pagesWithUsedBy, site);
}

}  // namespace telvorin
