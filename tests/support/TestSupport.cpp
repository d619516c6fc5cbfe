/*
 * Gives the tests their surroundings: files and folders, a captured message stream, scenes made in
 * code, the loaded plug-in and child programs. The classes change state that belongs to the whole
 * process (current folder, message sink, readers, plug-ins) in their constructors and undo it in
 * their destructors, so they should be nested like scopes. Programs run in two steps, startProgram
 * and then finishProgram, joined by a StartedProgram that carries the process id and the names of
 * three temporary files; runProgram does both at once.
 */
#include "TestSupport.h"

#include <cstdlib>

#include "HostPlugins.h"
#include "ReaderRegistry.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace testing_support {

namespace {
// Pages give the date of their run: every test, and every program it starts, runs on one
// date, as reproducible builds fix it.
[[maybe_unused]] const bool kRunDateFixed = setenv("SOURCE_DATE_EPOCH", "1798156800", 1) == 0;
}  // namespace

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    // A file that cannot be opened fails the test but lets it go on, with an empty string as the
    // content.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    // A fatal check leaves only this function; the calling test carries on unless it looks for the
    // failure itself.
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // With an error code, a folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, and callers compare these lists as they are.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> withSitePages(std::vector<std::string> pages) {
    pages.insert(pages.end(), kSitePages.begin(), kSitePages.end());
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The folder is put directly before the page name, so it has to bring its own separator: "site/"
// gives "site/library.html". The order of the pages is part of the expected text.
std::string sitePageFailures(const std::string& folder, const std::string& reason) {
    std::string failures;
    for (const char* page : {"library.html", "problems.html", "references.html", "authors.html", "index.html", "files.html", "todo.html"}) {
        failures += "ERROR writing " + folder + page + ": " + reason + "\n";
    }
    return failures;
}

void copyExamples(const fs::path& folder) {
    fs::copy(fs::path(TELVORIN_SOURCE_DIR) / "examples", folder / "examples", fs::copy_options::recursive);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text does not loop: "a" to "aa" turns "aba" into "aabaa". An empty search text would match
    // everywhere and is left alone.
    for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string rootShown(const std::string& text, const fs::path& folder) {
    // The resolved path goes first because the plain one may be part of it. With /tmp linked to
    // /private/tmp, the other order would leave "/privateROOT".
    return replaced(replaced(text, fs::canonical(folder).string(), "ROOT"), folder.string(), "ROOT");
}

std::string timeMasked(std::string text) {
    const std::size_t open = text.rfind(" (");
    const std::size_t close = text.rfind(" s)");
    // Only the number between the last " (" and the last " s)" changes: "done (0.42 s)" becomes
    // "done (T s)".
    if (open != std::string::npos && close != std::string::npos && close > open) text.replace(open + 2, close - open - 2, "T");
    return text;
}

std::string decodeLink(const std::string& href) {
    std::string decoded;
    for (std::size_t i = 0; i < href.size(); ++i) {
        // Two more characters must follow the percent sign, so "a%20b" gives "a b" while a cut-off
        // "%2" at the end is copied as it stands. Two characters that do not start with a hex
        // digit make stoi throw.
        if (href[i] == '%' && i + 2 < href.size()) {
            decoded += static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += href[i];
        }
    }
    return decoded;
}

void expectSameFiles(const fs::path& expectedFolder, const fs::path& actualFolder) {
    // With this variable set, the expected folder is deleted and filled from the actual output, so
    // the comparison below then agrees by construction. Look through the changed files before
    // keeping them.
    if (std::getenv("TELVORIN_BLESS")) {
        fs::remove_all(expectedFolder);
        fs::create_directories(expectedFolder);
        for (const std::string& name : filesIn(actualFolder)) fs::copy_file(actualFolder / name, expectedFolder / name);
    }
    // Comparing the names first reports extra files, which the loop over the expected ones would
    // not notice.
    EXPECT_EQ(filesIn(expectedFolder), filesIn(actualFolder));
    for (const std::string& name : filesIn(expectedFolder)) {
        EXPECT_EQ(readFile(expectedFolder / name), readFile(actualFolder / name)) << name;
    }
}

ScratchFolder::ScratchFolder() : previous_(fs::current_path()) {
    static std::atomic<unsigned> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, hence the fallback name.
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "scratch";
    // Parameterized tests have slashes in their names, which would otherwise make nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    path_ = fs::temp_directory_path() /
            ("telvorin-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
    // Process ids are reused, so a folder of the same name may remain from an earlier run.
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
    // Leaves the folder before it is deleted, so that the process does not stay in a directory
    // that is gone.
    fs::current_path(previous_);
    std::error_code ignored;
    // A test may have taken away write permission on the folder, which would stop its removal.
    // Errors are dropped here, as an exception must not leave a destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

CapturedMessages::CapturedMessages() {
    // The sink holds a pointer to this object, so the object must stay at its address until the
    // destructor puts the former sink back.
    previous_ = host::setMessageSink([this](host::Severity, const std::string& text) { messages_.push_back(text); });
}

CapturedMessages::~CapturedMessages() { host::setMessageSink(previous_); }

std::string CapturedMessages::joined() const {
    std::string text;
    // Adds a line end only where one is lacking: "a" and "b\n" give "a\nb\n", and an empty message
    // gives an empty line.
    for (const std::string& message : messages_) text += message + (message.empty() || message.back() != '\n' ? "\n" : "");
    return text;
}

TestScenes::TestScenes() {
    // Recipes are looked up when a scene is read, so they may be added after the readers are
    // registered. The path must match the one given to add exactly, and a recipe runs again on
    // each read.
    auto reader = [this](const host::SceneSource& source, host::Scene& scene, host::Diagnostics& out) {
        auto builder = builders_.find(source.path);
        if (builder == builders_.end()) {
            out.push_back({host::Severity::Error, host::ReadProblem::Other, host::Place::file(source.path), {"no such test scene"}, {}});
            return false;
        }
        builder->second(scene);
        return true;
    };
    EXPECT_TRUE(host::registerReader(".ma", reader));
    EXPECT_TRUE(host::registerReader(".mb", reader));
}

TestScenes::~TestScenes() {
    host::unregisterReader(".ma");
    host::unregisterReader(".mb");
    host::setCurrentScene(nullptr);
}

void TestScenes::add(const std::string& path, SceneRecipe recipe) {
    // Adding a path a second time replaces its recipe.
    builders_[path] = std::move(recipe);
}

LoadedPlugin::LoadedPlugin() {
    const MStatus status = host::loadPlugin(TELVORIN_PLUGIN_PATH);
    EXPECT_TRUE(status) << host::describe(status);
}

// Unloads whatever plug-ins the host has, not just the one loaded here.
LoadedPlugin::~LoadedPlugin() { host::unloadAllPlugins(); }

bool runTelvorin(const std::vector<std::string>& arguments) {
    return static_cast<bool>(host::runCommand("telvorin", arguments));
}

namespace {

std::string drain(int descriptor) {
    std::string bytes;
    char buffer[65536];
    // Both end of file and an error end the loop, so a file that could not be opened reads as
    // empty. The descriptor is closed here and must not be used by the caller afterwards.
    for (ssize_t n; (n = read(descriptor, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    close(descriptor);
    return bytes;
}

}  // namespace

StartedProgram startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const ProgramSurroundings& surroundings) {
    // Output goes through files so that neither pipe can fill while the other is read.
    static std::atomic<unsigned> counter{0};
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(counter++);
    StartedProgram started;
    started.outPath = (fs::temp_directory_path() / ("telvorin-out-" + tag)).string();
    started.errPath = (fs::temp_directory_path() / ("telvorin-err-" + tag)).string();
    started.inPath = (fs::temp_directory_path() / ("telvorin-in-" + tag)).string();
    started.killAfterMilliseconds = surroundings.killAfterMilliseconds;
    started.killSignal = surroundings.killSignal;
    writeFile(started.inPath, surroundings.standardInput);

    std::vector<char*> argv;
    // The argument pointers lead into these strings, so the vector must be complete before they
    // are taken and must live until execv. By convention the program itself is the first word.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    started.pid = fork();
    if (started.pid == 0) {
        const int in = open(started.inPath.c_str(), O_RDONLY);
        const int out = open(started.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(started.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Comes after the redirection, so the program starts with no descriptor 2 at all, while
        // its error file still exists for finishProgram to read.
        if (surroundings.standardErrorClosed) close(2);
        // As from an interactive shell, whatever this test was started from ignores.
        for (const int ending : {SIGINT, SIGTERM, SIGHUP}) std::signal(ending, SIG_DFL);
        // _exit ends the child without running the exit handlers or flushing the buffers it copied
        // from the test process.
        if (!surroundings.workingDirectory.empty() && chdir(surroundings.workingDirectory.c_str()) != 0) _exit(126);
        if (surroundings.fileSizeLimit > 0) {
            // An ignored SIGXFSZ stays ignored across exec, so writes fail with EFBIG.
            std::signal(SIGXFSZ, SIG_IGN);
            // Setting the hard limit too keeps an unprivileged program from raising it again. The
            // limit also covers the redirected output files.
            const struct rlimit limit {static_cast<rlim_t>(surroundings.fileSizeLimit), static_cast<rlim_t>(surroundings.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        if (surroundings.addressSpaceLimit > 0) {
            const struct rlimit limit {static_cast<rlim_t>(surroundings.addressSpaceLimit),
                                       static_cast<rlim_t>(surroundings.addressSpaceLimit)};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; 127 is what a shell reports for a command it cannot find.
        _exit(127);
    }
    return started;
}

// Call it once for each started program: it collects the child and deletes its files.
ProgramResult finishProgram(const StartedProgram& started) {
    ProgramResult result;
    if (started.killAfterMilliseconds > 0) {
        // The full delay is waited out even if the program ends sooner. Until waitpid collects it,
        // its process id cannot pass to another process, so the signal cannot hit a stranger.
        usleep(static_cast<useconds_t>(started.killAfterMilliseconds) * 1000);
        kill(started.pid, started.killSignal);
    }
    int status = 0;
    waitpid(started.pid, &status, 0);
    // Follows the shell's way of reporting signals: an exit with 3 gives 3, and an end by SIGTERM,
    // signal 15, gives 143.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read after waitpid, when the program has written all its own output.
    result.standardOutput = drain(open(started.outPath.c_str(), O_RDONLY));
    result.standardError = drain(open(started.errPath.c_str(), O_RDONLY));
    fs::remove(started.outPath);
    fs::remove(started.errPath);
    fs::remove(started.inPath);
    return result;
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& standardInput, const std::string& workingDirectory,
                         std::uint64_t fileSizeLimit) {
    ProgramSurroundings surroundings;
    surroundings.standardInput = standardInput;
    surroundings.workingDirectory = workingDirectory;
    surroundings.fileSizeLimit = fileSizeLimit;
    return finishProgram(startProgram(program, arguments, surroundings));
}

}  // namespace testing_support
