#include <maya/MFileIO.h>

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
    const std::shared_ptr<const host::Scene> scene = host::currentScene();
    if (index >= scene->references().size()) return MStatus::kFailure;
    const host::Scene::ReferenceEditCounts& counts = scene->referenceEdits(index);
    applied = static_cast<unsigned>(counts.applied);
    failed = static_cast<unsigned>(counts.failed);
    unloaded = static_cast<unsigned>(counts.unloaded);
    return MStatus::kSuccess;
}
