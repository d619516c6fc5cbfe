#include "SceneDocCommand.h"

#include "CommandArguments.h"

#include "Site.h"
#include "Survey.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace telvorin {
namespace {

constexpr const char kArgumentError[] = "ERROR specifying arguments\n";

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
    CommandArguments read;
    const bool complete = readArguments(arguments, read);
    if (read.hasOutputDirectory) outputDirectory = read.outputDirectory;
    if (!complete) {
        showError(kArgumentError);
        return MStatus::kFailure;
    }
    prepareOutputDirectory();

    bool succeeded = true;
    for (const std::string& path : read.scenePaths) {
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
