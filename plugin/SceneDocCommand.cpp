#include "SceneDocCommand.h"

#include "Site.h"
#include "Survey.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace telvorin {
namespace {

constexpr const char kArgumentError[] = "ERROR specifying arguments\n";

// Reads "-f PATH" (repeatable) and "-od DIR" (last one wins) into scenePaths and
// outputDirectory; false when a flag has no value. Anything else is skipped, one argument
// at a time.
bool readArguments(const MArgList& arguments, std::vector<std::string>& scenePaths) {
    for (unsigned i = 0; i < arguments.length(); ++i) {
        const std::string argument = arguments.asString(i).asChar();
        const bool isScene = argument == "-f";
        if (!isScene && argument != "-od") continue;
        if (++i == arguments.length()) return false;
        const std::string value = arguments.asString(i).asChar();
        if (isScene) {
            scenePaths.push_back(value);
        } else {
            // Empty means the current directory; anything else is used as a prefix.
            outputDirectory = value;
            if (!value.empty() && value.back() != '/') outputDirectory += '/';
        }
    }
    return true;
}

// Pages go into outputDirectory, which is made when missing; if that fails the pages
// themselves report it.
void prepareOutputDirectory() {
    if (outputDirectory.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(outputDirectory, ignored);
}

// Opens the scene, surveys it and writes its pages; false when the host could not open it
// (its record is dropped, so that no other scene is documented under its name) or a page
// could not be written.
bool documentScene(const std::string& path) {
    sceneList.push_back(std::make_unique<SceneRecord>());
    if (!MFileIO::open(MString(path.c_str()))) {
        showError("ERROR opening scene file " + path + "\n");
        sceneList.pop_back();
        return false;
    }
    sceneList.back()->scenePath = path;
    return surveyScene(*sceneList.back());
}

}  // namespace

SceneDocCommand::~SceneDocCommand() = default;

MStatus SceneDocCommand::execute(const MArgList& arguments) {
    std::vector<std::string> scenePaths;
    if (!readArguments(arguments, scenePaths)) {
        showError(kArgumentError);
        return MStatus::kFailure;
    }
    prepareOutputDirectory();

    bool succeeded = true;
    for (const std::string& path : scenePaths) {
        if (isSceneFileName(path)) succeeded &= documentScene(path);
    }
    succeeded &= writeIndexPage();
    succeeded &= writeFilesPage();
    succeeded &= writeTodoPage();
    clearSceneList();
    return succeeded ? MStatus::kSuccess : MStatus::kFailure;
}

bool isSceneFileName(const std::string& path) {
    const std::size_t n = path.size();
    return n >= 3 && path[n - 3] == '.' && path[n - 2] == 'm' &&
           (path[n - 1] == 'a' || path[n - 1] == 'b');
}

}  // namespace telvorin
