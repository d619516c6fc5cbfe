#include "IncrementalRun.h"

#include "CommandRun.h"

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

IncrementalRun::IncrementalRun(const CommandArguments& arguments, const std::string& outputDirectory, std::vector<std::string> namesThere,
                               const ScenePageLinks& links, RunLog& log)
    : arguments_(arguments),
      outputDirectory_(outputDirectory),
      folder_(currentFolder()),
      links_(links),
      last_(outputDirectory, arguments.settings),
      next_(outputDirectory, arguments.settings) {
    // Pages are replaced whole, never written in place: one that is there is as a run wrote
    // it, so one listing of the folder tells every scene's, without a look at each page.
    pagesThere_.reserve(namesThere.size());
    for (const std::string& name : namesThere) pagesThere_.insert(outputDirectory_ + name);
    if (!last_.problem().empty()) {
        showCommandWarning(log, last_.path(), last_.problem() + "; every scene is opened");
    }
}

std::optional<StateScene> IncrementalRun::unchanged(const std::string& path) const {
    if (!last_.usable()) return std::nullopt;
    std::optional<StateScene> old = last_.scene(path);
    if (!old || !old->opened || old->inputs.empty()) return std::nullopt;
    // Its first input is its own file: a path given relative names another file when the run
    // is made from another folder.
    if (old->inputs.front().path != normalScenePath(path, folder_)) return std::nullopt;
    for (const FileStamp& input : old->inputs) {
        const FileStamp& now = stampNow(input.path);
        if (now.size != input.size || now.modified != input.modified) return std::nullopt;
    }
    return old;
}

const FileStamp& IncrementalRun::stampNow(const std::string& path) const {
    // Scenes share their rigs and props: each file is looked at once a run.
    const auto [stamp, added] = stamps_.try_emplace(path);
    if (added) stamp->second = stampOf(path);
    return stamp->second;
}

bool IncrementalRun::pagesKept(const StateScene& old, const std::string& pagePath, const SceneRecord& record) {
    if (!old.failures.empty() || old.pages.empty() || old.pages.front().path != pagePath) return false;
    if (old.pageLinks != scenePageLinksOf(record, links_)) return false;
    for (const FileStamp& page : old.pages) {
        if (page.size < 0 || !pagesThere_.count(page.path)) return false;
    }
    return true;
}

void IncrementalRun::addScene(const std::string& path, const SceneRecord* record, const std::string& error, std::vector<Finding> failures,
                              const StateScene* last, const std::string& recordLine) {
    if (last && !recordLine.empty() && failures.empty()) {
        // Nothing of the scene changed, its pages neither: both its lines are the last state's.
        // Its pages are no other scene's (a page two scenes claimed failed), so they need not
        // be remembered to tell what is left over.
        keptScenes_.insert(path);
        return next_.addSceneLines(last->line, last->siteLine, recordLine);
    }
    StateScene scene{path, {}, {}, {}, error, std::move(failures), record != nullptr, "", "", ""};
    if (record) {
        scene.inputs = last ? last->inputs : inputsOf(*record, folder_);
        if (last && !recordLine.empty()) {
            scene.pages = last->pages;
        } else {
            for (const std::string& page : pagesOf(*record)) scene.pages.push_back(sizeStampOf(page));
        }
        for (const FileStamp& page : scene.pages) pages_.insert(page.path);
        scene.pageLinks = scenePageLinksOf(*record, links_);
    }
    // A record the last run's is the site's part of: that stays, whatever was looked up again.
    next_.addScene(scene, record, last ? last->siteLine : "", recordLine);
}

bool IncrementalRun::finish(RunLog& log, const std::vector<std::string>& pagesWithUsedBy) {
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
    return next_.finish(log, std::vector<std::string>(orphans.begin(), orphans.end()), pagesWithUsedBy);
}

}  // namespace telvorin
