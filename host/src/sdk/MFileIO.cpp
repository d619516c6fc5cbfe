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
