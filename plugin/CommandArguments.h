#pragma once
// The command's argument pass: "-f PATH" (repeatable), "-od DIR", "-json PATH", "-sarif PATH",
// "-junit PATH", "-baseline REPORT", "-checks KINDS", "-failOn LEVEL", "-shard K/N", "-list COUNT:DIGEST" and "-settings
// TEXT" (last one wins), "-check", "-merge",
// "-incremental" and "-prune". Reading arguments has no effect of its own; the run applies
// what was read.

#include "RunLog.h"

#include <maya/MArgList.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace telvorin {

struct CommandArguments {
    std::vector<std::string> scenePaths;
    bool hasOutputDirectory = false;
    // Empty (the current directory) or ending in "/".
    std::string outputDirectory;
    // Where the run's report goes, when it asks for one.
    std::optional<std::string> reportPath;
    bool check = false;
    // The kinds -checks names (all, when it names none): the only ones -check shows and
    // that fail the run.
    std::vector<FindingKind> checkedKinds;
    // The least severity of a checked finding that fails the run; unset for none ("never").
    std::optional<Severity> failOn = Severity::Warning;
    // An earlier run's report, whose findings fail the run no more.
    std::optional<std::string> baselinePath;
    // Where the run's findings go as SARIF, and the run as JUnit XML, when it asks.
    std::optional<std::string> sarifPath;
    std::optional<std::string> junitPath;

    // Whether a finding of kind is checked: shown and able to fail the run.
    bool checks(FindingKind kind) const;
    // Whether finding fails a checked run: of a checked kind, as severe as -failOn asks, and
    // not in the baseline.
    bool fails(const Finding& finding) const;
    // The shard of the scene list this run documents, from 1, and the number of shards.
    std::size_t shard = 0;
    std::size_t shards = 0;
    // The whole scene list's number of scenes and digest, as the program gives them.
    std::optional<std::size_t> listScenes;
    std::string listDigest;
    // Merges the shard reports in the output directory into the site's pages and the report.
    bool merge = false;
    // Takes the records of scenes unchanged since the last incremental run from its state, and
    // leaves its own; the settings that shape records, as the program writes them, tell
    // whether that state can be used. -prune removes the pages of the last state this run
    // does not have.
    bool incremental = false;
    bool prune = false;
    std::string settings;
};

// A whole number in decimal digits that fits in a size: the form of every count the command
// reads, in its arguments and in the names of shard reports.
bool readCount(const std::string& text, std::size_t& count);

// Whether the command's flag takes the argument after it as its value: "-f", "-od", "-json",
// "-sarif", "-junit", "-baseline", "-checks", "-failOn", "-shard", "-list", "-settings".
bool takesValue(const std::string& flag);

// Reads arguments into read; false when a flag has no value or "-shard" or "-list" a value
// not of its form, with what came before it read. Anything else is skipped, one argument at a
// time.
bool readArguments(const MArgList& arguments, CommandArguments& read);

}  // namespace telvorin
