#pragma once
// The page writers. Each writes one file and returns false, after showing
// "ERROR writing PATH\n", when that file could not be written in full.

#include "Survey.h"

#include <string>

namespace telvorin {

// "index.html", "files.html" and "todo.html" in outputDirectory, from sceneList.
bool writeIndexPage();
bool writeFilesPage();
bool writeTodoPage();

// The bytes of scenePath after its last "/" or "\\"; all of it when it has neither.
std::string sceneFileName(const std::string& scenePath);
// The file name of a scene's page, which pages link to: sceneFileName + ".html".
std::string scenePageFileName(const std::string& scenePath);
// The file name of a node's page, which pages link to.
std::string nodePageFileName(const std::string& scenePath, const std::string& nodeName);

}  // namespace telvorin
