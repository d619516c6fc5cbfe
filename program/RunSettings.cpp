/*
 * Turns the parsed options into the settings the program acts on and the words of the command it
 * calls. A flag without its value counts in both: it switches off the summary and the reading
 * ahead, and it still reaches the command as the last word.
 */
#include "RunSettings.h"

#include "Records.h"
#include "SceneReadAhead.h"

#include <filesystem>
#include <system_error>

namespace program {

RunSettings settingsOf(const Options& options, bool terminal) {
    RunSettings settings;
    // Quiet wins over everything; On shows progress even into a file, Auto only on a terminal.
    settings.progressShown = !options.quiet && (options.progress == Options::Progress::On ||
                                                (options.progress == Options::Progress::Auto && terminal));
    settings.progressInPlace = settings.progressShown && terminal;
    settings.summary = !options.quiet && !options.flagWithoutValue;
    settings.jobs = options.jobs.value_or(host::ScenesReadAhead::defaultJobs());
    // With one job each scene is read when it is opened, and a command line the command
    // refuses opens none.
    // An incremental run opens only the scenes that changed, which no list read ahead knows;
    // with no state yet it opens them all.
    std::error_code error;
    // The error code keeps exists from throwing; a state that cannot be looked up counts as none,
    // so reading ahead stays possible.
    const bool stateKept =
        options.incremental && std::filesystem::exists(std::filesystem::u8path(telvorin::runStatePath(options.outputDirectory.value_or(""))), error);
    settings.readAhead = settings.jobs > 1 && !options.flagWithoutValue && !stateKept;
    return settings;
}

std::vector<std::string> commandWords(const Options& options, const std::string& reportPath, const std::string& list,
                                      std::vector<std::string> scenes) {
    std::vector<std::string> words{"telvorin"};
    if (options.outputDirectory) words.insert(words.end(), {"-od", *options.outputDirectory});
    if (!reportPath.empty()) words.insert(words.end(), {"-json", reportPath});
    if (options.check) words.push_back("-check");
    if (!options.checkedKinds.empty()) words.insert(words.end(), {"-checks", options.checkedKinds});
    if (options.failOn) words.insert(words.end(), {"-failOn", *options.failOn});
    if (options.baselinePath) words.insert(words.end(), {"-baseline", *options.baselinePath});
    if (options.sarifPath) words.insert(words.end(), {"-sarif", *options.sarifPath});
    if (options.junitPath) words.insert(words.end(), {"-junit", *options.junitPath});
    // Shard 2 of 8 becomes "-shard" "2/8".
    if (options.shards > 0) words.insert(words.end(), {"-shard", std::to_string(options.shard) + "/" + std::to_string(options.shards)});
    if (options.merge) words.push_back("-merge");
    if (options.incremental) words.push_back("-incremental");
    if (options.prune) words.push_back("-prune");
    if (!list.empty()) words.insert(words.end(), {"-list", list});
    // Two words a scene and one for a flag without its value: 1000 scenes reserve room for 2001
    // more, so the loop never moves the words to a larger block.
    words.reserve(words.size() + 2 * scenes.size() + 1);
    for (std::string& scene : scenes) {
        words.emplace_back("-f");
        // scenes is this function's own copy, so its strings can be moved out instead of held
        // twice.
        words.push_back(std::move(scene));
    }
    // Kept last so that no other word follows it and passes for its value.
    if (options.flagWithoutValue) words.push_back(*options.flagWithoutValue);
    return words;
}

}  // namespace program
