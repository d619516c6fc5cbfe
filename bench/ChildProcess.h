#pragma once
// Runs a program as a child process, its output thrown away, and measures it.

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    int exitStatus = -1;
    double seconds = 0;
    double peakResidentMegabytes = 0;  // of the child alone
};

ChildRun runChild(const std::vector<std::string>& argv);
// Opens scene in a fresh read_scene process: its time and status, and the peak memory that
// process reported of itself.
ChildRun readSceneInChild(const std::string& scene);
// The folder of the running program, for its sibling programs.
std::string programFolder();

}  // namespace bench
