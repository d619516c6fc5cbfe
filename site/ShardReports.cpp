/*
 * Writes one shard's part of a run as a JSON report and reads it back. ShardReport streams the
 * head, then a record for each scene added, then the closing totals, so addScene() calls must fall
 * between the constructor and finish(). readShard() takes in the same members, handing scenes on
 * one by one, or stops early when just the shard's identity is wanted. A member renamed or moved
 * on one side has to be matched on the other.
 */
#include "JsonStream.h"
#include "PageFile.h"
#include "RecordJson.h"
#include "Site.h"
#include "TelvorinVersion.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace telvorin {
namespace {

Json findingsJson(const std::vector<Finding>& findings) {
    Json list = Json::array();
    for (const Finding& finding : findings) list.push_back(findingJson(finding));
    return list;
}

std::vector<Finding> findingsOf(const ReadJson& json) {
    std::vector<Finding> findings;
    for (const ReadJson& finding : json) findings.push_back(findingOf(finding));
    return findings;
}

// at() throws on a missing member and get() on a wrong type; readShard() turns both into its error
// text.
ShardOf shardOfJson(const ReadJson& json) {
    return {json.at("shard").get<std::size_t>(), json.at("shards").get<std::size_t>(), json.at("listScenes").get<std::size_t>(),
            json.at("listDigest").get<std::string>()};
}

// Reading stops here once the part of the report asked for is read.
struct EnoughRead {};

}  // namespace

// Indexed by the value of RunStatus, so the order must match the enum, and the loop in
// statusNamed() must cover each entry.
constexpr const char* kStatusNames[] = {"success", "findings", "failure"};

const char* statusName(RunStatus status) { return kStatusNames[static_cast<int>(status)]; }

RunStatus statusNamed(const std::string& name) {
    for (int status = 0; status < 3; ++status) {
        if (name == kStatusNames[status]) return static_cast<RunStatus>(status);
    }
    throw std::out_of_range("no status \"" + name + "\"");
}

std::string shardReportPath(const std::string& outputDirectory, std::size_t shard, std::size_t shards) {
    // The directory is joined as it stands, so it must be empty or end in a separator: "out/", 2
    // and 8 give "out/.telvorin/shard-2-of-8.json".
    return outputDirectory + ".telvorin/shard-" + std::to_string(shard) + "-of-" + std::to_string(shards) + ".json";
}

struct ShardReport::Output {
    explicit Output(const std::string& path) : file(path, LinkAtPath::Refused), json([this](const std::string& piece) { file.write(piece); }) {}
    ReplacingFile file;
    JsonStream json;
};

ShardReport::ShardReport(const std::string& outputDirectory, const ShardOf& shard)
    : path_(shardReportPath(outputDirectory, shard.shard, shard.shards)) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::u8path(folderOf(path_)), ignored);
    // Comes before Output is made, so the sweep cannot meet the file this report is about to
    // write.
    removeStaleTemporaryFiles(folderOf(path_));
    output_ = std::make_unique<Output>(path_);
    JsonStream& json = output_->json;
    json.beginObject();
    // Must stay ahead of "scenes": a readShard() call without onScene stops at the end of this
    // member, before it meets a scene.
    json.value("shardOf", {{"shard", shard.shard}, {"shards", shard.shards}, {"listScenes", shard.listScenes}, {"listDigest", shard.listDigest}});
    json.value("tool", {{"name", "telvorin"}, {"version", TELVORIN_VERSION}});
    json.value("outputDirectory", outputDirectory);
    json.beginArray("scenes");
}

ShardReport::~ShardReport() = default;

void ShardReport::addScene(const ReportedScene& scene, const std::vector<Finding>& failures, const std::vector<RunMessage>& messages,
                           const LinesAtOffsets& findingLines) {
    Json shown = Json::array();
    for (const RunMessage& message : messages) shown.push_back(messageJson(message));
    // A scene without a record still gets the member, as null, because readShard() asks for each
    // of these by name and fails if one is absent.
    output_->json.element(objectOf("path", scene.path, "record", scene.record ? recordJson(*scene.record) : Json(nullptr), "error", scene.error,
                                   "failures", findingsJson(failures), "messages", std::move(shown), "findingLines", findingLines));
}

bool ShardReport::finish(RunLog& log, RunStatus status) {
    JsonStream& json = output_->json;
    json.end();
    std::vector<Finding> own;
    for (const RunLog::Failure& failure : log.failures) {
        // Failures that belong to a scene are left out; those are passed to addScene() with their
        // scene.
        if (failure.scene == RunLog::kNoScene) own.push_back(failure.finding);
    }
    json.value("failures", findingsJson(own));
    json.value("pagesWritten", log.pagesWritten);
    json.value("status", statusName(status));
    json.end();
    if (output_->file.commit()) return true;
    filePageFailure(log, {}, path_, writingFailure(path_, output_->file.failure()));
    return false;
}

// Without onScene, just shard is filled and end may be null; with it, end must point to something.
// On a false return, onScene may already have been called for scenes ahead of the fault, and end
// may be partly filled.
bool readShard(const std::string& path, ShardOf& shard, const std::function<void(ShardScene&)>* onScene, ShardEnd* end,
               std::string& error) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in) {
        std::error_code exists;
        // The error_code form does not throw; if the check itself fails, the answer is "missing".
        error = std::filesystem::exists(std::filesystem::u8path(path), exists) ? "cannot be read" : "missing";
        return false;
    }
    std::string member;
    const auto read = [&](int depth, ReadJson::parse_event_t event, ReadJson& parsed) {
        // Depth 1 is inside the root object, so this holds the root member being read, which the
        // tests below rely on.
        if (depth == 1 && event == ReadJson::parse_event_t::key) member = parsed.get<std::string>();
        if (depth == 1 && event == ReadJson::parse_event_t::object_end && member == "shardOf") {
            shard = shardOfJson(parsed);
            if (!onScene) throw EnoughRead();
        }
        // A scene is an object inside the array, hence depth 2; objects nested in a scene end
        // deeper and pass through.
        if (depth == 2 && event == ReadJson::parse_event_t::object_end && member == "scenes") {
            ShardScene scene;
            scene.path = parsed.at("path").get<std::string>();
            if (!parsed.at("record").is_null()) scene.record = recordOf(parsed.at("record"));
            scene.error = parsed.at("error").get<std::string>();
            scene.failures = findingsOf(parsed.at("failures"));
            for (const ReadJson& message : parsed.at("messages")) scene.messages.push_back(messageOf(message));
            scene.findingLines = findingLinesIn(parsed);
            (*onScene)(scene);
            // Drops the scene from the parsed tree once it is handed on, so a long report does not
            // pile up in memory.
            return false;
        }
        return true;
    };
    try {
        const ReadJson whole = ReadJson::parse(in, read);
        // Reached without onScene when the text is valid JSON but no "shardOf" object ended the
        // reading.
        if (!onScene) {
            error = "holds no shard";
            return false;
        }
        end->failures = findingsOf(whole.at("failures"));
        end->pagesWritten = whole.at("pagesWritten").get<std::size_t>();
        end->status = statusNamed(whole.at("status").get<std::string>());
        end->outputDirectory = whole.at("outputDirectory").get<std::string>();
        return true;
    } catch (const EnoughRead&) {
        // The early stop is a success: shard was filled before the throw.
        return true;
    } catch (const ReadJson::exception& failure) {
        error = failure.what();
        return false;
    } catch (const std::out_of_range& failure) {
        error = failure.what();
        return false;
    }
}

}  // namespace telvorin
