/*
 * Finds the run's page for a file that a scene names, if that file is a scene of the run too.
 * RunSceneIndex answers from a cache, then from a sorted table of path hashes built at the first
 * question; locks guard both, so threads can share one index. The functions below it choose which
 * of a scene's references to ask about, and scenePageLinksOf() gathers the answers in one string.
 * An empty page name means there is nothing to link to.
 */
#include "Site.h"

#include <algorithm>
#include <functional>
#include <mutex>

namespace telvorin {
namespace {

std::uint64_t hashOf(const std::string& normalPath) { return std::hash<std::string>{}(normalPath); }

// Whether path is word, or ends in word after a "/" or "\\".
bool endsInWord(const std::string& path, const std::string& word) {
    if (path == word) return true;
    // The length test keeps the index below in range. "sets/tree.ma" ends in the word "tree.ma";
    // "bigtree.ma" does not, as "g" comes before it.
    if (path.size() <= word.size() || path.compare(path.size() - word.size(), word.size(), word) != 0) return false;
    const char before = path[path.size() - word.size() - 1];
    return before == '/' || before == '\\';
}

}  // namespace

// The folder is read once, so the index and later lookups normalise paths against the same one.
RunSceneIndex::RunSceneIndex(const ScenePageNames& names) : names_(names), folder_(currentFolder()) {}

// The cache is keyed by the path as spelled and keeps empty answers too. The page is returned as a
// copy, since another thread may clear the map once the lock is released.
std::string RunSceneIndex::pageOf(const std::string& path) const {
    {
        const std::lock_guard<SpinLock> held(lookedUpLock_);
        const auto known = lookedUp_.find(path);
        if (known != lookedUp_.end()) return known->second;
    }
    // Looked up with no cache lock held, so others need not spin meanwhile. Two threads may both
    // work out one path; emplace() keeps the first answer.
    const std::optional<std::size_t> scene = sceneAt(path);
    std::string page = scene ? names_.fileOf(*scene) : std::string();
    const std::lock_guard<SpinLock> held(lookedUpLock_);
    // A few thousand are plenty for the files scenes share; the rest are asked once.
    if (lookedUp_.size() >= 4096) lookedUp_.clear();
    lookedUp_.emplace(path, page);
    return page;
}

void RunSceneIndex::makeIndex() const {
    // Pairs with the release store below: a thread that reads true here also sees the finished,
    // sorted table.
    if (indexed_.load(std::memory_order_acquire)) return;
    const std::lock_guard<SpinLock> held(indexLock_);
    if (indexed_.load(std::memory_order_relaxed)) return;
    // What a build that ran out of memory left is begun again.
    byHash_.clear();
    byHash_.reserve(names_.size());
    for (std::size_t scene = 0; scene < names_.size(); ++scene) {
        byHash_.emplace_back(hashOf(normalScenePath(names_.pathOf(scene), folder_)), static_cast<std::uint32_t>(scene));
    }
    std::sort(byHash_.begin(), byHash_.end());
    // Stays last, so an exception before it leaves the flag false and the next caller builds
    // again.
    indexed_.store(true, std::memory_order_release);
}

std::optional<std::size_t> RunSceneIndex::sceneAt(const std::string& path) const {
    makeIndex();
    const std::string normal = normalScenePath(path, folder_);
    const std::uint64_t hash = hashOf(normal);
    // Scene 0 makes the smallest pair for a hash. Among (5,2), (7,1), (7,4), a search for 7 starts
    // at (7,1).
    auto candidate = std::lower_bound(byHash_.begin(), byHash_.end(), std::make_pair(hash, std::uint32_t{0}));
    for (; candidate != byHash_.end() && candidate->first == hash; ++candidate) {
        // Different paths can share a hash, so the paths themselves decide. Of scenes with the
        // same path, the lowest number is returned.
        if (normalScenePath(names_.pathOf(candidate->second), folder_) == normal) return candidate->second;
    }
    return std::nullopt;
}

std::string referencePage(const SceneRecord& record, const std::string& path, const RunSceneIndex& scenes) {
    for (const SceneReference& reference : record.referenceTree) {
        // A parent of 0 or more marks a nested reference, passed over here as are those with no
        // file found.
        if (reference.parent >= 0 || reference.path != path || reference.found.empty()) continue;
        std::string page = scenes.pageOf(reference.found);
        if (!page.empty()) return page;
    }
    return {};
}

std::string referencedScenePage(const SceneRecord& record, const std::string& word, const RunSceneIndex& scenes) {
    for (const SceneReference& reference : record.referenceTree) {
        if (reference.parent < 0 && !reference.found.empty() && endsInWord(reference.path, word)) {
            const std::string page = scenes.pageOf(reference.found);
            if (!page.empty()) return page;
        }
    }
    const std::size_t slash = record.scenePath.find_last_of("/\\");
    // With no matching reference, the word is tried beside the scene: "shots/a.ma" and "tree.ma"
    // ask for "shots/tree.ma".
    return scenes.pageOf(slash == std::string::npos ? word : record.scenePath.substr(0, slash + 1) + word);
}

const std::string& ScenesNamed::pageOf(const std::string& word) {
    const auto [page, added] = pages_.try_emplace(word);
    // Worked out when a word is first asked for; an empty answer is remembered as well.
    if (added) page->second = referencedScenePage(record_, word, scenes_);
    return page->second;
}

std::string scenePageLinksOf(const SceneRecord& record, const ScenePageLinks& links) {
    std::string linked;
    if (links.scenes) {
        // The zero character keeps path and page apart, so "ab" with "c" differs from "a" with
        // "bc".
        for (const std::string& path : record.references) linked += path + '\0' + referencePage(record, path, *links.scenes) + '\n';
        ScenesNamed named(record, *links.scenes);
        for (const NodeNotes& node : record.nodes) {
            for (const std::string& word : requiredFileWords(node.requirements)) linked += word + '\0' + named.pageOf(word) + '\n';
        }
    }
    if (links.marksMissing) {
        for (const auto& [file, lookup] : record.fileLookups) {
            if (lookup.presence == Presence::Missing) linked += "missing\0" + file + '\n';
        }
    }
    return linked;
}

}  // namespace telvorin
