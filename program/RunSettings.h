#pragma once
// What a telvorin run does, from what its command line asked for: the second of the two
// steps between the arguments and the run.

#include "Options.h"

#include <string>
#include <vector>

namespace program {

struct RunSettings {
    bool progressShown = false;
    bool progressInPlace = false;  // redrawn on one line, on a terminal
    bool summary = false;          // the summary line at the end, from what the command gives back
    // How many scenes are read at once; more than one reads the next scenes ahead.
    unsigned jobs = 1;
    bool readAhead = false;
};

// The settings of options, for a run whose standard error is a terminal or not. Options the
// run refuses (a flag without its value) read nothing ahead and show no summary, and neither
// reads an incremental run whose output folder holds a state.
RunSettings settingsOf(const Options& options, bool terminal);

// The words of the command the run hands its scenes to: the output folder, the report (at
// reportPath, when not empty), the check, the shard or the merge with the scene list's count and
// digest (list, "COUNT:DIGEST", when not empty), each scene, and a flag given without its value.
std::vector<std::string> commandWords(const Options& options, const std::string& reportPath, const std::string& list,
                                      std::vector<std::string> scenes);

}  // namespace program
