#include "CommandRun.h"

#include <maya/MPxCommand.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>
#include <vector>

namespace telvorin {
namespace {

namespace fs = std::filesystem;

// A shard report found in the output directory, by its header.
struct FoundShard {
    std::string path;
    ShardOf shard;
};

// K and N of "shard-K-of-N.json"; false for any other name.
bool readShardFileName(const std::string& name, std::size_t& shard, std::size_t& shards) {
    const std::string prefix = "shard-";
    const std::string suffix = ".json";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t of = middle.find("-of-");
    const auto number = [](const std::string& digits, std::size_t& value) { return readCount(digits, value) && value > 0; };
    return of != std::string::npos && number(middle.substr(0, of), shard) && number(middle.substr(of + 4), shards) && shard <= shards;
}

// Every shard report of the output directory whose header can be read, by path; a header
// that cannot be read is shown and fails the run.
std::vector<FoundShard> findShards(CommandRun& run) {
    std::vector<FoundShard> found;
    const fs::path folder = fs::u8path(run.outputDirectory.empty() ? ".telvorin" : run.outputDirectory + ".telvorin");
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::size_t shard = 0;
        std::size_t shards = 0;
        const std::string name = entry->path().filename().u8string();
        if (!readShardFileName(name, shard, shards)) continue;
        FoundShard one{shardReportPath(run.outputDirectory, shard, shards), {}};
        std::string reason;
        if (!readShard(one.path, one.shard, nullptr, nullptr, reason) || one.shard.shard != shard || one.shard.shards != shards) {
            showCommandError(run.log, "ERROR reading shard report " + controlBytesShown(one.path) + ": " + (reason.empty() ? "it is of another shard" : reason) + "\n");
            run.failed = true;
            continue;
        }
        found.push_back(std::move(one));
    }
    return found;
}

using ListKey = std::tuple<std::size_t, std::size_t, std::string>;  // shards, scenes, digest
ListKey listOf(const ShardOf& shard) { return {shard.shards, shard.listScenes, shard.listDigest}; }

// The shard reports to merge, in shard order: those of the list the run was given, else of
// the one list the folder holds reports of. Empty, with every reason shown, when any is
// missing or the list is not clear.
std::vector<FoundShard> shardsToMerge(CommandRun& run) {
    const std::vector<FoundShard> found = findShards(run);
    std::map<ListKey, std::map<std::size_t, const FoundShard*>> byList;
    for (const FoundShard& shard : found) byList[listOf(shard.shard)][shard.shard.shard] = &shard;
    const std::string folder = run.outputDirectory + ".telvorin";
    std::vector<const std::map<std::size_t, const FoundShard*>*> lists;
    for (const auto& [key, shards] : byList) {
        const bool asked = run.arguments.listScenes && std::get<1>(key) == *run.arguments.listScenes &&
                           std::get<2>(key) == run.arguments.listDigest;
        if (!run.arguments.listScenes || asked) lists.push_back(&shards);
    }
    if (lists.size() != 1) {
        showCommandError(run.log, lists.empty() ? "ERROR no shard report " + std::string(run.arguments.listScenes ? "of this scene list " : "") + "in " +
                                      controlBytesShown(folder) + "\n"
                                : "ERROR " + controlBytesShown(folder) +
                                      " holds shard reports of more than one scene list; give the list to merge, or remove the old reports\n");
        run.failed = true;
        return {};
    }
    const auto& shards = *lists.front();
    const std::size_t count = shards.begin()->second->shard.shards;
    std::vector<FoundShard> merged;
    for (std::size_t shard = 1; shard <= count; ++shard) {
        const auto kept = shards.find(shard);
        if (kept != shards.end()) {
            merged.push_back(*kept->second);
            continue;
        }
        const std::string path = shardReportPath(run.outputDirectory, shard, count);
        std::error_code error;
        const bool other = fs::exists(fs::u8path(path), error);
        showCommandError(run.log, "ERROR shard " + std::to_string(shard) + " of " + std::to_string(count) + (other ? " is of another scene list: " : " is missing: ") +
                  controlBytesShown(path) + "\n");
        run.failed = true;
    }
    if (run.failed) merged.clear();
    return merged;
}

}  // namespace

void mergeShards(CommandRun& run) {
    const std::vector<FoundShard> shards = shardsToMerge(run);
    if (shards.empty()) {
        run.setSummary();
        return;
    }
    // Nothing is renamed into place before every shard is read: a shard that cannot be read
    // leaves the site as it was.
    SiteLists lists(run.outputDirectory, run.siteSettings());
    // Each shard checked its own pages; only pages claimed by two shards are left to find.
    ScenePages acrossShards(true);
    std::size_t index = 0;
    std::size_t shardNumber = 0;
    const std::function<void(ShardScene&)> addScene = [&](ShardScene& scene) {
        run.log.currentScene = index++;
        // As the run of the whole list: its reader's messages, its findings, then its failures.
        if (run.log.keepsMessages) run.log.currentScenePath = scene.path;
        for (RunMessage& message : scene.messages) run.log.keep(std::move(message));
        const std::vector<Finding> failures = run.junit ? scene.failures : std::vector<Finding>{};
        for (Finding& failure : scene.failures) run.log.addFailure(std::move(failure));
        if (scene.record) checkPagesAcrossShards(*scene.record, shardNumber, acrossShards, run.log);
        std::vector<Finding> findings = scene.record ? run.judgeFindings(*scene.record, &scene.findingLines) : std::vector<Finding>{};
        run.showNewFailures(true);
        ++run.scenes;
        run.scenesNotOpened += scene.record ? 0 : 1;
        const SceneRecord* record = scene.record ? &*scene.record : nullptr;
        const ReportedScene reported{scene.path, record, scene.error, std::nullopt};
        run.addToOutputs(reported, findings, failures);
        lists.addScene(reported, run.checkedOnly(findings));
        if (run.report) run.report->addScene(reported, std::move(findings));
    };
    for (const FoundShard& found : shards) {
        shardNumber = found.shard.shard;
        ShardOf shard;
        ShardEnd end;
        std::string reason;
        if (!readShard(found.path, shard, &addScene, &end, reason)) {
            showCommandError(run.log, "ERROR reading shard report " + controlBytesShown(found.path) + ": " + reason + "\n");
            run.failed = true;
            run.report.reset();
            return;
        }
        run.log.currentScene = RunLog::kNoScene;
        run.log.currentScenePath.clear();
        for (Finding& failure : end.failures) run.log.addFailure(std::move(failure));
        run.showNewFailures(true);
        run.log.pagesWritten += end.pagesWritten;
        run.findings |= end.status == RunStatus::Findings;
        run.failed |= end.status == RunStatus::Failure;
    }
    run.showNewFailures(lists.finish(run.log));
    run.finishOutputs();
    if (run.report) run.showNewFailures(run.report->finish(run.log, run.status() == RunStatus::Success));
    run.setSummary();
}

}  // namespace telvorin
