/*
 * Opens scenes and answers questions about the current one by copying host data into the caller's
 * variables. The reference and file queries ask for the current scene at each call, so two calls
 * with an open between them may describe different scenes. getLinesAt does not use the scene: it
 * works from the file name it is given.
 */
#include <maya/MFileIO.h>

#include "FileReading.h"
#include "HostAccess.h"
#include "ReaderRegistry.h"

MStatus MFileIO::open(const MString& fileName, const char*, bool) {
    return host::openScene(fileName.asChar());
}

MStatus MFileIO::getReferences(MStringArray& references) {
    HostAccess::assign(references, host::currentScene()->references());
    return MStatus::kSuccess;
}

MStatus MFileIO::getFilesLookedAt(MStringArray& files) {
    HostAccess::assign(files, host::currentScene()->filesLookedAt());
    return MStatus::kSuccess;
}

MStatus MFileIO::getReferenceEdits(unsigned index, unsigned& applied, unsigned& failed, unsigned& unloaded) {
    // Held for the whole function, so the counts reference below stays valid.
    const std::shared_ptr<const host::Scene> scene = host::currentScene();
    // An index past the last reference leaves all three counts as the caller had them.
    if (index >= scene->references().size()) return MStatus::kFailure;
    const host::Scene::ReferenceEditCounts& counts = scene->referenceEdits(index);
    applied = static_cast<unsigned>(counts.applied);
    failed = static_cast<unsigned>(counts.failed);
    unloaded = static_cast<unsigned>(counts.unloaded);
    return MStatus::kSuccess;
}

MStatus MFileIO::getReferenceTree(MStringArray& paths, MStringArray& foundPaths, MStringArray& namespaces, std::vector<int>& parents,
                                  std::vector<bool>& unloaded) {
    const std::shared_ptr<const host::Scene> scene = host::currentScene();
    std::vector<std::string> written;
    std::vector<std::string> found;
    std::vector<std::string> names;
    parents.clear();
    unloaded.clear();
    // Each use adds one item to all five lists, so one index describes the same reference in each
    // of them.
    for (const host::Scene::ReferenceUse& use : scene->referenceUses()) {
        // A use with a top takes its path from references(), the same text getReferences gives at
        // that index; the others give their own path.
        written.push_back(use.top == host::Scene::ReferenceUse::kNone ? use.path : scene->references()[use.top]);
        found.push_back(use.found);
        names.push_back(use.ns);
        // The caller's list is signed, so the marker for no parent becomes -1.
        parents.push_back(use.parent == host::Scene::ReferenceUse::kNone ? -1 : static_cast<int>(use.parent));
        unloaded.push_back(use.unloaded);
    }
    HostAccess::assign(paths, written);
    HostAccess::assign(foundPaths, found);
    HostAccess::assign(namespaces, names);
    return MStatus::kSuccess;
}

MStatus MFileIO::getLinesAt(const MString& fileName, const std::vector<unsigned long long>& offsets, std::vector<unsigned long long>& lines) {
    host::files::FileFrame frame;
    frame.path = fileName.asChar();
    host::files::LineLocator locator(frame);
    lines.clear();
    for (const unsigned long long offset : offsets) {
        const std::uint64_t line = locator.lineAt(offset);
        if (line == 0) return MStatus::kFailure;
        lines.push_back(line);
    }
    return MStatus::kSuccess;
}
