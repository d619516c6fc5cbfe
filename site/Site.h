#pragma once
// The page writers. Each writes its file from the records it is given into directory
// (empty, the current directory, or ending in "/"), replacing the page whole, counts it in
// the run's log, and returns false, after showing "ERROR writing PATH: REASON\n" and filing
// it in the log, when that file could not be written.

#include "SceneChecks.h"
#include "Survey.h"

#include <ostream>
#include <string>
#include <unordered_set>

namespace telvorin {

// Removes the temporary page files a killed run left in directory: those over an hour old (a
// younger one may belong to a run still going).
void removeStaleTemporaryFiles(const std::string& directory);

// "index.html", "files.html" and "todo.html", the last two from every record of run.
bool writeIndexPage(const std::string& directory, RunLog& log);
bool writeFilesPage(const SceneList& run, const std::string& directory, RunLog& log);
bool writeTodoPage(const SceneList& run, const std::string& directory, RunLog& log);

// The scene paths a run has documented and the scene pages they were given, so that a scene
// whose page is an earlier scene's under another path is found at once, however long the run.
class ScenePages {
public:
    // Files the scene's page; true when an earlier scene under another path has that page.
    // A scene given again was reported the first time.
    bool replacesAnother(const std::string& scenePath, const std::string& pagePath);

private:
    std::unordered_set<std::string> scenePaths_;
    std::unordered_set<std::string> pagePaths_;
};

// Sets record.pagePath to directory + the scene's page file name, then writes the scene page
// and, before each node's entry on it, that node's page. pages holds the scenes written
// before this one in the run: a page that replaces the pages of an earlier scene under
// another path is reported. No node page is written when the scene page cannot be.
bool writeScenePage(SceneRecord& record, ScenePages& pages, const std::string& directory, RunLog& log);
// One node's entry on the scene page whose file name is scenePageFile.
void writeNodeEntry(std::ostream& page, const NodeNotes& node, const std::string& scenePageFile);
// The node's own page, at pagePath + "_" + the node's file name part + ".html".
bool writeNodePage(const NodeNotes& node, const std::string& pagePath, const std::string& scenePath, RunLog& log);

// The bytes of scenePath after its last "/" or "\\"; all of it when it has neither.
std::string sceneFileName(const std::string& scenePath);
// The file name of a scene's page, which pages link to: sceneFileName + ".html".
std::string scenePageFileName(const std::string& scenePath);
// The link from a page in directory to the scene file: its path relative to directory
// (both made absolute against the current directory and normalised, links not followed),
// or a file URL where no relative path exists; encoded.
std::string sceneFileLink(const std::string& scenePath, const std::string& directory);
// The file name of a node's page beside the scene page scenePageFile. A ':' of a namespace
// becomes '-' and a '|' of a path '.', bytes no node name holds, so that the name is a
// portable file name.
std::string nodePageFileName(const std::string& scenePageFile, const std::string& nodeName);
// Whether another node name can have the same page file name: only one holding a character
// that nodePageFileName replaces, or one it replaces with.
bool nodePageFileNameMayBeShared(const std::string& nodeName);

}  // namespace telvorin
