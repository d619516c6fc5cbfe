#pragma once
// Helpers shared by the tests: scratch folders, captured host messages, scenes the tests
// build in memory, and the real plug-in module and host programs.

#include "HostMessages.h"
#include "HostScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& bytes);
// Sorted file names of a folder, or empty when it does not exist.
std::vector<std::string> filesIn(const fs::path& folder);
// The pages every run writes besides its scenes' and nodes', in byte order.
const std::vector<std::string> kSitePages{"authors.html", "files.html", "index.html", "library.html", "problems.html", "references.html", "todo.html"};
// pages and kSitePages, in byte order: what filesIn gives for a site of those scene pages.
std::vector<std::string> withSitePages(std::vector<std::string> pages);
// The errors of a run whose site pages cannot be written into folder (ending in "/") for
// reason, in the order the run writes them.
std::string sitePageFailures(const std::string& folder, const std::string& reason);
// Copies the project's examples/ folder to folder/examples, so that runs over the examples
// from folder give the same pages (foot links included) on every machine.
void copyExamples(const fs::path& folder);
// Every occurrence of from in text replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to);
// text with the folder (as given and with its links resolved) shown as ROOT, as expected
// texts hold a scratch folder's absolute paths.
std::string rootShown(const std::string& text, const fs::path& folder);
// The time of the telvorin program's summary line, which differs from run to run, as "(T s)".
std::string timeMasked(std::string text);
// A link target with its percent-encoding decoded.
std::string decodeLink(const std::string& href);
// Both folders hold the same file names, and each file the same bytes. With TELVORIN_BLESS
// set in the environment, the actual files first replace the expected ones: a change that
// changes pages rewrites them, and the diff shows what changed.
void expectSameFiles(const fs::path& expectedFolder, const fs::path& actualFolder);

// A fresh empty folder that is the working directory for the test's duration.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    fs::path previous_;
};

// Collects what the host shows while it lives.
class CapturedMessages {
public:
    CapturedMessages();
    ~CapturedMessages();
    // Every message, in order, errors and warnings alike ("warning: " marks warnings).
    const std::vector<std::string>& all() const { return messages_; }
    std::string joined() const;
    void clear() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
    host::MessageSink previous_;
};

// Scenes by path, served by readers the tests register for ".ma" and ".mb"; any other
// path fails to open with "PATH: no such test scene".
// What a test scene holds, built into the scene being opened.
using SceneRecipe = std::function<void(host::Scene&)>;
class TestScenes {
public:
    TestScenes();
    ~TestScenes();
    void add(const std::string& path, SceneRecipe recipe);

private:
    std::map<std::string, SceneRecipe> builders_;
};

// The real plug-in module, loaded into this process for a test's duration.
class LoadedPlugin {
public:
    LoadedPlugin();
    ~LoadedPlugin();
};

// Runs the telvorin command in this process; true on success.
bool runTelvorin(const std::vector<std::string>& arguments);

struct ProgramResult {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
};
// Runs a program with arguments (no shell), optionally feeding standardInput, in
// workingDirectory (empty: the current one). A fileSizeLimit above 0 caps every file the
// program writes at that many bytes, as a full disk would: writes past it fail (EFBIG)
// instead of killing the program.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& standardInput = "", const std::string& workingDirectory = "",
                         std::uint64_t fileSizeLimit = 0);

// How a program is started beyond its arguments, for runs in hostile surroundings.
struct ProgramSurroundings {
    std::string standardInput;
    std::string workingDirectory;
    std::uint64_t fileSizeLimit = 0;      // see runProgram
    std::uint64_t addressSpaceLimit = 0;  // bytes; 0 for none
    bool standardErrorClosed = false;
    int killAfterMilliseconds = 0;        // killSignal then; 0 to let it end
    int killSignal = 9;                   // SIGKILL
};

// A program started and not yet waited for.
struct StartedProgram {
    int pid = -1;
    std::string outPath;
    std::string errPath;
    std::string inPath;
    int killAfterMilliseconds = 0;
    int killSignal = 9;
};
StartedProgram startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const ProgramSurroundings& surroundings);
ProgramResult finishProgram(const StartedProgram& started);

}  // namespace testing_support
