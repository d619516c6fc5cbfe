#include "SceneDocCommand.h"

#include "CommandArguments.h"

#include "Site.h"
#include "Survey.h"

#include <maya/MFileIO.h>
#include <maya/MString.h>

#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

namespace telvorin {
namespace {

constexpr const char kArgumentError[] = "ERROR specifying arguments\n";

// The records of the current run, in command-line order; empty between runs.
SceneList sceneList;
// Where pages go: empty (the current directory) or ending in "/". Kept between runs, so that
// a run without -od writes where the last one did.
std::string outputDirectory;

void showError(const std::string& message) { MPxCommand::displayError(MString(message.c_str())); }

// Pages go into outputDirectory, which is made when missing; if that fails the pages
// themselves report it. What a killed run left there is cleared away.
void prepareOutputDirectory() {
    if (!outputDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::u8path(outputDirectory), ignored);
    }
    removeStaleTemporaryFiles(outputDirectory);
}

// Opens the scene, surveys it and writes its pages before the next scene is opened; false
// when the host could not open it (it gets no record, so that no other scene is documented
// under its name) or a page could not be written.
bool documentScene(const std::string& path) {
    if (!MFileIO::open(MString(path.c_str()))) {
        showError("ERROR opening scene file " + path + "\n");
        return false;
    }
    sceneList.push_back(std::make_unique<SceneRecord>(surveyScene(path)));
    return writeScenePage(*sceneList.back(), sceneList, outputDirectory);
}

}  // namespace

SceneDocCommand::~SceneDocCommand() = default;

MStatus SceneDocCommand::execute(const MArgList& arguments) {
    // Running out of memory is the one exception the run can meet: it ends the run, which
    // leaves nothing behind for the next.
    try {
        return run(arguments);
    } catch (const std::bad_alloc&) {
        clearSceneList(sceneList);
        showError("ERROR out of memory\n");
        return MStatus::kFailure;
    }
}

MStatus SceneDocCommand::run(const MArgList& arguments) {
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
    succeeded &= writeIndexPage(outputDirectory);
    succeeded &= writeFilesPage(sceneList, outputDirectory);
    succeeded &= writeTodoPage(sceneList, outputDirectory);
    clearSceneList(sceneList);
    return succeeded ? MStatus::kSuccess : MStatus::kFailure;
}

bool isSceneFileName(const std::string& path) {
    const std::size_t n = path.size();
    return n >= 3 && path[n - 3] == '.' && path[n - 2] == 'm' &&
           (path[n - 1] == 'a' || path[n - 1] == 'b');
}

}  // namespace telvorin
