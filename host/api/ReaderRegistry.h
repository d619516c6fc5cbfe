#pragma once
// The reader registry: one reader per file extension, found by the lower-cased extension of
// the path being opened. It knows no format: readers register themselves. Readers never
// print; the open reports what they said.

#include "SceneReader.h"

#include <maya/MStatus.h>

#include <functional>
#include <string>

namespace host {

// extension includes its dot (".ma"); fails when one is registered for it already.
MStatus registerReader(const std::string& extension, SceneReader reader);
void unregisterReader(const std::string& extension);

// Reads path into a fresh scene and makes that the current scene. Every diagnostic is
// reported, but warnings of one file are shown only up to the limit per file (100) in a run,
// however often it is read; on failure the current scene stays as it was.
MStatus openScene(const std::string& path);
// Reports, for each file of the run whose warnings went past the limit, how many were not
// shown ("FILE: warning: N more warnings not shown"); the run's end calls it.
void reportWarningsLeftOut();

// Called with the path of each scene openScene is about to read, before it is read; an
// empty observer for none.
void setOpenObserver(std::function<void(const std::string& path)> observer);

}  // namespace host
