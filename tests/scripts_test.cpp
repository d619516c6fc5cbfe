// What a new user meets first: the README's quick start, and the scripts it names on a
// machine that has none of the packages they need.

#include "TestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using namespace testing_support;

const fs::path kSource = TELVORIN_SOURCE_DIR;

// The packages scripts/debian-packages gives for the purposes, in its order, each once.
std::string packagesFor(const std::vector<std::string>& purposes) {
    // Order follows the purposes asked for, and within a purpose the words of its line. If one
    // line gives "a b" and the next purpose "b c", the result is "a b c".
    std::vector<std::string> packages;
    for (const std::string& purpose : purposes) {
        // Reopened for each purpose, since the search has to start again from the top of the list.
        std::ifstream list(kSource / "scripts/debian-packages");
        bool found = false;
        for (std::string line; std::getline(list, line);) {
            // With position 0, rfind can match only at the start of the line. The colon keeps a
            // purpose from matching a longer one that begins with the same letters.
            if (line.rfind(purpose + ":", 0) != 0) continue;
            found = true;
            std::istringstream names(line.substr(purpose.size() + 1));
            for (std::string name; names >> name;) {
                // A package shared by two purposes keeps the place where it first appeared.
                if (std::find(packages.begin(), packages.end(), name) == packages.end()) packages.push_back(name);
            }
        }
        EXPECT_TRUE(found) << "no purpose " << purpose;
    }
    std::string joined;
    for (const std::string& name : packages) joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// The first line names bash by its full path, so the program starts whatever PATH holds. The
// permissions include execute, without which a PATH lookup would pass it over.
void writeProgram(const fs::path& path, const std::string& text) {
    writeFile(path, "#!/bin/bash\n" + text);
    fs::permissions(path, fs::perms::owner_all);
}

// A folder to stand for PATH on a machine where dpkg knows no package: bash and the two
// commands the scripts use before their packages are in place, and apt-get when given, which
// logs its arguments and fails to install.
fs::path bareSystem(const fs::path& folder, bool withAptGet) {
    fs::create_directories(folder);
    for (const char* program : {"/bin/bash", "/usr/bin/dirname", "/usr/bin/env"}) {
        fs::create_symlink(program, folder / fs::path(program).filename());
    }
    writeProgram(folder / "dpkg", "exit 1\n");
    // Runs its arguments as they are, so a command given to sudo is looked up in this same folder
    // and meets the apt-get written below.
    writeProgram(folder / "sudo", "exec \"$@\"\n");
    if (withAptGet) {
        // The log's path is fixed here as an absolute one, so it does not depend on where the
        // script runs. The last line sets the exit status: 0 for "update", 1 for "install".
        writeProgram(folder / "apt-get", "echo \"$*\" >> " + (fs::current_path() / "apt-get.log").string() +
                                             "\n[[ $1 == update ]]\n");
    }
    return fs::absolute(folder);
}

TEST(Scripts, EachInstallsExactlyItsPackagesOfTheListOrStopsNamingThem) {
    struct Case {
        std::string script;
        std::vector<std::string> arguments;
        std::vector<std::string> purposes;
    };
    const std::vector<Case> cases{
        {"scripts/demo.sh", {}, {"demo"}},
        {"scripts/test.sh", {}, {"demo", "tests"}},
        {"scripts/test.sh", {"asan"}, {"demo", "tests"}},
        {"scripts/test.sh", {"clang"}, {"demo", "tests", "clang"}},
        {"scripts/package.sh", {}, {"demo", "package"}},
        {"scripts/slurm-test.sh", {}, {"demo", "slurm"}},
        {".ci/run", {}, {"demo", "tests", "clang", "package", "ci", "slurm"}},
    };
    for (const Case& row : cases) {
        for (const bool withAptGet : {true, false}) {
            SCOPED_TRACE(row.script + (withAptGet ? " with apt-get failing" : " without apt-get"));
            // A new folder for each run, so a log left by the run before cannot be read as this
            // one's.
            ScratchFolder folder;
            const fs::path path = bareSystem("bin", withAptGet);
            // env replaces PATH for the script and for what it starts, which hides the real dpkg
            // and apt-get of the machine.
            std::vector<std::string> arguments{"PATH=" + path.string(), (kSource / row.script).string()};
            arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
            const ProgramResult run = runProgram("/usr/bin/env", arguments);

            const std::string me = (kSource / row.script).string();
            const std::string packages = packagesFor(row.purposes);
            const std::string why = withAptGet ? "apt-get failed" : "apt-get is not available";
            EXPECT_EQ(1, run.exitStatus);
            EXPECT_EQ((withAptGet ? me + ": installing the Debian packages it needs: " + packages + "\n" : "") + me +
                          ": error: the Debian packages " + packages + " are missing and could not be installed (" +
                          why + "); install them and run it again\n",
                      run.standardError);
            EXPECT_EQ("", run.standardOutput);
            // One line is logged per call, so this checks the order of the calls as well as their
            // arguments. Without apt-get there is no log, which counts as empty.
            EXPECT_EQ(withAptGet ? "update\ninstall -y --no-install-recommends " + packages + "\n" : "",
                      fs::exists("apt-get.log") ? readFile("apt-get.log") : "");
        }
    }
}

TEST(Scripts, TheReadmesFirstShellBlockIsTheQuickStart) {
    std::ifstream readme(kSource / "README.md");
    std::string line;
    // Stops at the first line that opens a block. A README without one runs to its end and fails
    // the next check.
    while (std::getline(readme, line) && line.rfind("```", 0) != 0) {
    }
    EXPECT_EQ("```sh", line);
    std::string block;
    while (std::getline(readme, line) && line != "```") block += line + "\n";
    EXPECT_EQ("scripts/demo.sh\nscripts/test.sh\n", block);
}

}  // namespace
