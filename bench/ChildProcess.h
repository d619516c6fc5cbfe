#pragma once
// Runs a program as a child process, its output thrown away, and measures it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct ChildRun {
    int exitStatus = -1;
    double seconds = 0;
    double peakResidentMegabytes = 0;  // of the child alone
};

ChildRun runChild(const std::vector<std::string>& argv);
// The runs of one program: best and median wall time, and the largest peak memory.
class Timing {
public:
    explicit Timing(std::vector<std::string> argv) : argv_(std::move(argv)) {}
    // One run, after prepare (untimed); a failing run is reported on stderr and sets failed.
    void run(const std::function<void()>& prepare, bool& failed);
    // A run made elsewhere, counted with these.
    void add(const ChildRun& run, bool& failed);
    double best() const;
    double median() const;
    double peak() const { return peak_; }

private:
    std::vector<std::string> argv_;
    std::vector<double> seconds_;
    double peak_ = 0;
};

// Opens scene in a fresh read_scene process: its time and status, and the peak memory that
// process reported of itself.
ChildRun readSceneInChild(const std::string& scene);
// The folder of the running program, for its sibling programs.
std::string programFolder();

}  // namespace bench
