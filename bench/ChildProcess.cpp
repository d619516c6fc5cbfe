/*
 * Spawns a program with its output sent to /dev/null, waits for that one child and takes status,
 * time and peak memory from the wait. Timing collects such runs, its own or those handed to add,
 * and reduces them to best, median and peak. readSceneInChild uses the same spawn but replaces the
 * memory figure with one read from a file named after the scene.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace bench {

ChildRun runChild(const std::vector<std::string>& argv) {
    std::vector<char*> arguments;
    // The pointers borrow argv's strings, which outlive the spawn; the null pushed next ends the
    // list.
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Not started: exitStatus stays -1, which Timing::add treats as a failure.
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage {};
    // wait4 reports this child alone; RUSAGE_CHILDREN would cover the earlier ones too.
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Death by a signal gets the shell's number: signal 9 gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakResidentMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

void Timing::run(const std::function<void()>& prepare, bool& failed) {
    prepare();
    add(runChild(argv_), failed);
}

void Timing::add(const ChildRun& child, bool& failed) {
    if (child.exitStatus != 0) {
        std::fprintf(stderr, "failed (status %d): %s\n", child.exitStatus, argv_.empty() ? "" : argv_[0].c_str());
        failed = true;
    }
    seconds_.push_back(child.seconds);
    peak_ = std::max(peak_, child.peakResidentMegabytes);
}

double Timing::best() const { return seconds_.empty() ? 0 : *std::min_element(seconds_.begin(), seconds_.end()); }

double Timing::median() const {
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // For an even count this is the upper of the middle two: of four runs, the third.
    return sorted.empty() ? 0 : sorted[sorted.size() / 2];
}

ChildRun readSceneInChild(const std::string& scene) {
    const std::string peakFile = scene + ".peak";
    ChildRun run = runChild({programFolder() + "/read_scene", scene, peakFile});
    double kilobytes = 0;
    // If the file is missing, kilobytes stays 0 and so does the peak.
    std::ifstream(peakFile) >> kilobytes;
    std::filesystem::remove(peakFile);
    run.peakResidentMegabytes = kilobytes / 1024;
    return run;
}

std::string programFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

}  // namespace bench
