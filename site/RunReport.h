#pragma once
// The report of a run as one JSON document: every scene given, in command-line order, with
// what the run learnt of it, then the findings, the counts and the run's status.

#include "SceneChecks.h"
#include "Survey.h"

#include <string>
#include <vector>

namespace telvorin {

// A scene path of the run: its record when the host opened it, else the host's reason.
struct ReportedScene {
    std::string path;
    const SceneRecord* record = nullptr;
    std::string error;
};

// Writes the report to path the way pages are written, scene by scene; false, after showing
// "ERROR writing PATH: REASON\n", when it could not be written.
bool writeRunReport(const std::string& path, const std::vector<ReportedScene>& scenes, const RunLog& log,
                    const std::string& outputDirectory, bool succeeded);

}  // namespace telvorin
