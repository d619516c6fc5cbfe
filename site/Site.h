#pragma once
// The page writers. Each writes its file and returns false, after showing
// "ERROR writing PATH\n", when that file could not be written in full.

#include "Survey.h"

#include <ostream>
#include <string>

namespace telvorin {

// "index.html", "files.html" and "todo.html" in outputDirectory, from sceneList.
bool writeIndexPage();
bool writeFilesPage();
bool writeTodoPage();

// Sets record.pagePath to directory + the scene's page file name, then writes the scene page
// and, before each node's entry on it, that node's page. No node page is written when the
// scene page cannot be.
bool writeScenePage(SceneRecord& record, const std::string& directory);
// One node's entry on the scene page whose file name is scenePageFile.
void writeNodeEntry(std::ostream& page, const NodeNotes& node, const std::string& scenePageFile);
// The node's own page, at pagePath + "_" + the node's file name part + ".html".
bool writeNodePage(const NodeNotes& node, const std::string& pagePath, const std::string& scenePath);

// The bytes of scenePath after its last "/" or "\\"; all of it when it has neither.
std::string sceneFileName(const std::string& scenePath);
// The file name of a scene's page, which pages link to: sceneFileName + ".html".
std::string scenePageFileName(const std::string& scenePath);
// The file name of a node's page beside the scene page scenePageFile. A ':' of a namespace
// becomes '-', a byte no node name holds, so that the name is a portable file name.
std::string nodePageFileName(const std::string& scenePageFile, const std::string& nodeName);

}  // namespace telvorin
