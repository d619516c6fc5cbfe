/*
 * Keeps the graph of which scenes use which, gathers each scene's rows and counts as the run goes,
 * and at the end drives the writing of the overview pages and the "Used By" sections. addScene
 * feeds the graph through addReferences, which numbers scenes by normal path and spills each
 * scene's tree as list markup. finish must come after the last scene: it completes the marks in
 * the graph, writes the library on the calling thread with the other pages beside it, and then
 * turns the graph's users into sections on the scenes' own pages.
 */
#include "SiteOverview.h"

#include "PageFile.h"
#include "PagePieces.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <set>

namespace telvorin {

// A scene's number is its index in scenes and stays good for the whole run, but a reference to a
// Scene does not: adding one may move them all. A path already known keeps the shown name it has.
std::uint32_t ReferenceGraph::sceneAt(const std::string& normalPath, const std::string& shown) {
    const auto [at, added] = byPath.try_emplace(normalPath, static_cast<std::uint32_t>(scenes.size()));
    if (added) {
        scenes.emplace_back();
        scenes.back().shown = shown;
    }
    return at->second;
}

// Only spellings that differ from their normal path are remembered here, as byPath already finds
// the others. The memory is keyed by found alone, so folder must be the same in every call on one
// graph.
std::uint32_t ReferenceGraph::sceneFoundAt(const std::string& found, const std::string& folder) {
    const auto known = byFoundPath.find(found);
    if (known != byFoundPath.end()) return known->second;
    const std::string normal = normalScenePath(found, folder);
    const std::uint32_t scene = sceneAt(normal, found);
    if (normal != found) byFoundPath.emplace(found, scene);
    return scene;
}

std::uint32_t ReferenceGraph::find(const std::string& normalPath) const {
    const auto at = byPath.find(normalPath);
    return at == byPath.end() ? kNone : at->second;
}

// Both directions are recorded together and once: a scene that references the same rig three times
// is one entry in uses and one in the rig's users. A scene that references itself adds nothing.
void ReferenceGraph::addUse(std::uint32_t user, std::uint32_t used) {
    std::vector<std::uint32_t>& uses = scenes[user].uses;
    if (user == used || std::find(uses.begin(), uses.end(), used) != uses.end()) return;
    uses.push_back(used);
    scenes[used].users.push_back(user);
}

std::string ReferenceGraph::hrefOf(std::uint32_t scene) const {
    if (scene >= scenes.size() || scenes[scene].pagePath.empty()) return {};
    return encodeLink(sceneFileName(scenes[scene].pagePath));
}

std::size_t toDoItems(const SceneRecord& record) {
    std::size_t toDos = 0;
    for (const NodeNotes& node : record.nodes) {
        toDos += static_cast<std::size_t>(std::count_if(node.items.begin(), node.items.end(), [](const NoteItem& item) { return item.tag == "todo"; }));
    }
    return toDos;
}

SiteOverview::SiteOverview(const std::string& directory, const SiteSettings& settings)
    : directory_(directory), settings_(settings), folder_(currentFolder()) {}

void SiteOverview::addScene(const ReportedScene& scene, const std::vector<Finding>& findings) {
    ++counts_.scenes;
    const std::size_t toDos = scene.record ? toDoItems(*scene.record) : 0;
    addLibraryRow(scene, toDos, findings);
    addProblems(scene, findings);
    if (!scene.record) return;
    const SceneRecord& record = *scene.record;
    ++counts_.opened;
    counts_.documentedNodes += record.nodes.size();
    counts_.toDos += toDos;
    // A scene that references others is in the graph now: the references page, written beside
    // the library, needs it marked as the run's before either is written.
    const std::uint32_t self = addReferences(record);
    // The last library row must still be this scene's, so no other row may be added between
    // addLibraryRow and here. A scene without references gets kNone and is left to markRowsLeft.
    if (self != ReferenceGraph::kNone) markInRun(libraryRows_.back(), self, scene.path, record.pagePath);
}

bool SiteOverview::spillReadable(RunLog& log, const std::string& page, SpilledText& spill) {
    // Flushed first, so that a write failing only now shows in failure() before the rows are read
    // back.
    spill.flush();
    if (spill.failure().empty()) return true;
    filePageFailure(log, {}, directory_ + page, writingFailure(directory_ + page, spill.failure()));
    return false;
}

namespace {

// What later filed, after what log filed.
void fileAfter(RunLog& log, RunLog& later) {
    log.pagesWritten += later.pagesWritten;
    for (RunLog::Failure& failure : later.failures) log.failures.push_back(std::move(failure));
}

}  // namespace

bool SiteOverview::finish(RunLog& log, const std::vector<std::string>& usedByBefore, const Workers* asideWorkers,
                          const Workers* referenceWorkers, const Workers* pieceWorkers) {
    // Each page on a thread of its own where threads are given: the problems and the authors
    // need nothing of the graph, and the references need the graph to know which of its scenes
    // are the run's, which is known once the rows left are found in it. What fails is filed
    // in the pages' order all the same.
    markRowsLeft();
    // Pages written at the same time file into logs of their own, so that no two threads touch one
    // log.
    RunLog problemsLog;
    RunLog referencesLog;
    RunLog authorsLog;
    // The library's rows hold what marks the graph: without them the references are not
    // written either.
    const bool rowsRead = spillReadable(referencesLog, "references.html", spill_);
    struct Beside {
        std::function<bool()> write;
        const Workers* workers;
        bool submitted;
        bool written;
        std::exception_ptr threw;
    };
    Beside aside{[&] {
                     const bool problems = writeProblems(problemsLog);
                     // writeAuthors stands first in the condition so that the authors page is
                     // written even when the problems page failed.
                     return writeAuthors(authorsLog) && problems;
                 },
                 asideWorkers, false, false, nullptr};
    Beside references{[&] { return rowsRead && writeReferences(referencesLog, pieceWorkers); }, referenceWorkers, false, false, nullptr};
    const auto run = [](Beside& beside) {
        try {
            beside.written = beside.write();
        } catch (...) {
            // Kept to be thrown again on the calling thread once both tasks are done.
            beside.threw = std::current_exception();
        }
    };
    for (Beside* beside : {&aside, &references}) {
        // The task refers to locals of this function, so finish may not leave, even by an
        // exception, before awaitBeside. Without workers, or when submit refuses, the page is
        // written further down on this thread.
        beside->submitted = beside->workers && beside->workers->submit([&run, beside] { run(*beside); });
    }
    const auto awaitBeside = [&] {
        for (Beside* beside : {&aside, &references}) {
            if (beside->submitted) beside->workers->waitForAll();
        }
    };
    bool written = false;
    try {
        written = writeLibrary(log);
    } catch (...) {
        awaitBeside();
        throw;
    }
    awaitBeside();
    for (Beside* beside : {&aside, &references}) {
        if (!beside->submitted) run(*beside);
        if (beside->threw) std::rethrow_exception(beside->threw);
    }
    for (RunLog* pageLog : {&problemsLog, &referencesLog, &authorsLog}) fileAfter(log, *pageLog);
    writeUsedBySections(log, usedByBefore);
    return written && aside.written && references.written;
}

// The tree is a flat list in which a parent's index is negative for the scene's own references. A
// parent must come before its children, since its entry in found is read while theirs are filled.
std::uint32_t SiteOverview::addReferences(const SceneRecord& record) {
    if (record.referenceTree.empty()) return ReferenceGraph::kNone;
    const std::uint32_t self = graph_.sceneAt(normalScenePath(record.scenePath, folder_), record.scenePath);
    // Each reference as a list item, the references its file holds in a list inside it.
    const std::vector<SceneReference>& tree = record.referenceTree;
    std::vector<std::uint32_t> found(tree.size(), ReferenceGraph::kNone);
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (!tree[i].found.empty()) found[i] = graph_.sceneFoundAt(tree[i].found, folder_);
        const std::uint32_t holder = tree[i].parent < 0 ? self : found[static_cast<std::size_t>(tree[i].parent)];
        // A reference whose own file or whose holder was not found adds no use, though it is still
        // listed in the tree.
        if (holder != ReferenceGraph::kNone && found[i] != ReferenceGraph::kNone) graph_.addUse(holder, found[i]);
    }
    // The extra last list holds the top level. With parents -1, 0, 0, -1, children[4] is {0, 3}
    // and children[0] is {1, 2}.
    std::vector<std::vector<std::size_t>> children(tree.size() + 1);
    for (std::size_t i = 0; i < tree.size(); ++i) children[tree[i].parent < 0 ? tree.size() : static_cast<std::size_t>(tree[i].parent)].push_back(i);
    LinkedText text;
    // An explicit stack: a hostile record's tree may be as deep as it is long.
    struct Step {
        std::size_t list;
        std::size_t next;
    };
    std::vector<Step> stack{{tree.size(), 0}};
    text.text("<ul>\n");
    while (!stack.empty()) {
        Step& step = stack.back();
        if (step.next == children[step.list].size()) {
            text.text(stack.size() == 1 ? "</ul>\n" : "</ul></li>\n");
            stack.pop_back();
            continue;
        }
        // next is advanced before the push_back below, which may move the stack and leave step
        // dangling.
        const std::size_t entry = children[step.list][step.next++];
        const SceneReference& reference = tree[entry];
        text.text("<li>");
        // The link carries the scene's number, not its address, because that scene's page may
        // become known only later in the run.
        if (found[entry] != ReferenceGraph::kNone) text.linkStart(found[entry]);
        text.text(escapeText(reference.path));
        if (found[entry] != ReferenceGraph::kNone) text.linkEnd();
        if (!reference.ns.empty()) text.text(", namespace <code>" + escapeText(reference.ns) + "</code>");
        if (reference.unloaded) text.text(" <b>(unloaded)</b>");
        if (!reference.unloaded && reference.found.empty()) text.text(" <b class=\"missing\">(not found)</b>");
        if (children[entry].empty()) {
            text.text("</li>\n");
        } else {
            text.text("\n<ul>\n");
            stack.push_back({entry, 0});
        }
    }
    // Taken only now, as sceneFoundAt above may have added scenes and moved the earlier ones.
    ReferenceGraph::Scene& scene = graph_.scenes[self];
    scene.tree = treeSpill_.append(text.encoded());
    scene.hasTree = true;
    return self;
}

void SiteOverview::writeUsedBySections(RunLog& log, const std::vector<std::string>& usedByBefore) {
    std::set<std::string> given;
    for (const ReferenceGraph::Scene& scene : graph_.scenes) {
        // Only a scene opened in this run has a page here to put the section on.
        if (!scene.inRun || scene.pagePath.empty() || scene.users.empty()) continue;
        std::vector<SceneUser> users;
        for (const std::uint32_t user : scene.users) users.push_back({graph_.scenes[user].shown, sceneFileName(graph_.scenes[user].pagePath)});
        // Sorted by name, so that the section does not depend on the order in which the run met
        // the users.
        std::sort(users.begin(), users.end(), [](const SceneUser& a, const SceneUser& b) { return a.scene < b.scene; });
        std::string why;
        if (!setUsedBySection(scene.pagePath, scene.shown, users, why)) {
            filePageFailure(log, {scene.shown, std::nullopt}, scene.pagePath, writingFailure(scene.pagePath, why));
            continue;
        }
        given.insert(scene.pagePath);
    }
    for (const std::string& page : usedByBefore) {
        std::string why;
        if (given.count(page) == 0 && !setUsedBySection(page, "", {}, why)) filePageFailure(log, {}, page, writingFailure(page, why));
    }
    // Taken from a set, so the pages are sorted and each is named once.
    pagesWithUsedBy_.assign(given.begin(), given.end());
}

}  // namespace telvorin
