#include "JsonStream.h"
#include "PageFile.h"
#include "RecordJson.h"
#include "Site.h"
#include "TelvorinVersion.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace telvorin {
namespace {

namespace fs = std::filesystem;

// A value on one line, bytes that are not valid UTF-8 written as U+FFFD.
std::string dumped(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json stateHeader(const std::string& settings) {
    return {{"tool", "telvorin"}, {"version", TELVORIN_VERSION}, {"settings", settings}};
}

// A scene's first line: an object whose last two members, "site" and "record", are the next
// two lines, each ending in what follows it: the site's part ends in ',"record":', the
// record in the object's "}".
constexpr char kRecordMember[] = ",\"record\":";

std::string sceneLine(const StateScene& scene) {
    Json inputs = Json::array();
    for (const FileStamp& input : scene.inputs) inputs.push_back({input.path, input.size, input.modified});
    Json pages = Json::array();
    for (const FileStamp& page : scene.pages) pages.push_back({page.path, page.size, page.modified});
    Json failures = Json::array();
    for (const Finding& failure : scene.failures) failures.push_back(findingJson(failure));
    Json line{{"path", scene.path},       {"inputs", std::move(inputs)}, {"pages", std::move(pages)},
              {"pageLinks", scene.pageLinks}, {"error", scene.error},     {"failures", std::move(failures)},
              {"site", nullptr}};
    std::string text = dumped(line);
    // {..., "site":null} without its "null}": the site's part follows.
    return text.substr(0, text.size() - 5);
}

std::vector<FileStamp> stampsOf(const ReadJson& json) {
    std::vector<FileStamp> stamps;
    for (const ReadJson& stamp : json) stamps.push_back({stamp.at(0).get<std::string>(), stamp.at(1).get<std::int64_t>(), stamp.at(2).get<std::int64_t>()});
    return stamps;
}

StateScene sceneOf(const ReadJson& json) {
    StateScene scene;
    scene.path = json.at("path").get<std::string>();
    scene.inputs = stampsOf(json.at("inputs"));
    scene.pages = stampsOf(json.at("pages"));
    scene.pageLinks = json.at("pageLinks").get<std::string>();
    scene.error = json.at("error").get<std::string>();
    for (const ReadJson& failure : json.at("failures")) scene.failures.push_back(findingOf(failure));
    return scene;
}

// The state's lines: the file is one JSON document, laid out so that each scene is a line of
// its own and can be found and read alone.
constexpr char kFirstLine[] = "{\"state\":";
constexpr char kScenesLine[] = ",\"scenes\":[";
constexpr char kOrphansStart[] = "],\"orphans\":";

}  // namespace

FileStamp stampOf(const std::string& path) {
    std::error_code error;
    const fs::path file = fs::u8path(path);
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return {path, -1, 0};
    const auto modified = fs::last_write_time(file, error);
    if (error) return {path, -1, 0};
    return {path, static_cast<std::int64_t>(size),
            static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count())};
}

FileStamp sizeStampOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fs::u8path(path), error);
    return {path, error ? -1 : static_cast<std::int64_t>(size), 0};
}

struct RunStateWriter::Output {
    explicit Output(const std::string& path) : file(path, LinkAtPath::Refused) {}
    ReplacingFile file;
    bool first = true;
};

RunStateWriter::RunStateWriter(const std::string& outputDirectory, const std::string& settings) : path_(runStatePath(outputDirectory)) {
    std::error_code ignored;
    fs::create_directories(fs::u8path(folderOf(path_)), ignored);
    output_ = std::make_unique<Output>(path_);
    output_->file.write(std::string(kFirstLine) + "\n" + dumped(stateHeader(settings)) + "\n" +
                        kScenesLine + "\n");
}

RunStateWriter::~RunStateWriter() = default;

void RunStateWriter::addScene(const StateScene& scene, const SceneRecord* record, const std::string& siteLine, const std::string& recordLine) {
    addSceneLines(sceneLine(scene), !siteLine.empty() ? siteLine : dumped(record ? recordJson(siteRecordOf(*record)) : Json(nullptr)) + kRecordMember,
                  !recordLine.empty() ? recordLine : dumped(record ? recordJson(*record) : Json(nullptr)) + "}");
}

void RunStateWriter::addSceneLines(const std::string& sceneLine, const std::string& siteLine, const std::string& recordLine) {
    output_->file.write((output_->first ? "" : ",") + sceneLine + "\n" + siteLine + "\n" + recordLine + "\n");
    output_->first = false;
}

bool RunStateWriter::finish(RunLog& log, const std::vector<std::string>& orphans, const std::vector<std::string>& pagesWithUsedBy) {
    output_->file.write(kOrphansStart + dumped(Json(orphans)) + ",\"usedBy\":" + dumped(Json(pagesWithUsedBy)) + "}\n");
    if (output_->file.commit()) return true;
    filePageFailure(log, {}, path_, writingFailure(path_, output_->file.failure()));
    return false;
}

RunStateReader::RunStateReader(const std::string& outputDirectory, const std::string& settings)
    : path_(runStatePath(outputDirectory)), file_(fs::u8path(path_), std::ios::binary) {
    std::ifstream& in = file_;
    if (!in) {
        std::error_code error;
        if (fs::exists(fs::u8path(path_), error)) problem_ = "it cannot be read";
        return;
    }
    // Each scene is found by its path and read only when asked for.
    try {
        std::string line;
        if (!std::getline(in, line) || line != kFirstLine) throw std::runtime_error("it is no state of telvorin");
        std::getline(in, line);
        const ReadJson header = ReadJson::parse(line);
        if (header.at("tool") != "telvorin") throw std::runtime_error("it is no state of telvorin");
        const std::string version = header.at("version").get<std::string>();
        if (version != TELVORIN_VERSION) {
            problem_ = "it was written by telvorin " + version;
            return;
        }
        sameSettings_ = header.at("settings").get<std::string>() == settings;
        if (!std::getline(in, line) || line != kScenesLine) throw std::runtime_error("its scenes are missing");
        bool ended = false;
        // Offsets are counted from the lines read: asking the stream costs a system call each.
        std::streamoff offset = in.tellg();
        for (; std::getline(in, line); offset += static_cast<std::streamoff>(line.size()) + 1) {
            if (line.compare(0, sizeof kOrphansStart - 1, kOrphansStart) == 0 && !line.empty() && line.back() == '}') {
                // The line's members after the scenes' "]," are the state's last ones.
                const ReadJson end = ReadJson::parse("{" + line.substr(2));
                orphans_ = end.at("orphans").get<std::vector<std::string>>();
                pagesWithUsedBy_ = end.value("usedBy", std::vector<std::string>{});
                ended = true;
                break;
            }
            const std::size_t start = line.empty() || line[0] != ',' ? 0 : 1;
            // The path is the scene's first member: it alone is read now.
            const std::string prefix = "{\"path\":";
            if (line.compare(start, prefix.size(), prefix) != 0) throw std::runtime_error("a scene has no path");
            const std::string rest = line.substr(start + prefix.size());
            std::size_t quote = 1;
            while (quote < rest.size() && rest[quote] != '"') quote += rest[quote] == '\\' ? 2 : 1;
            const std::string path = ReadJson::parse(rest.substr(0, quote + 1)).get<std::string>();
            Place place{offset + static_cast<std::streamoff>(start), line.size() - start, 0, 0, 0};
            offset += static_cast<std::streamoff>(line.size()) + 1;
            const std::size_t member = sizeof kRecordMember - 1;
            if (!std::getline(in, line) || line.size() < member || line.compare(line.size() - member, member, kRecordMember) != 0) {
                throw std::runtime_error("the record of " + path + " is cut short");
            }
            place.siteBytes = line.size();
            offset += static_cast<std::streamoff>(line.size()) + 1;
            place.record = offset;
            if (!std::getline(in, line) || line.empty() || line.back() != '}') throw std::runtime_error("the record of " + path + " is cut short");
            place.recordBytes = line.size();
            scenes_[path] = place;
        }
        if (!ended) throw std::runtime_error("it is cut short");
        readable_ = true;
    } catch (const ReadJson::exception& failure) {
        problem_ = failure.what();
    } catch (const std::runtime_error& failure) {
        problem_ = failure.what();
    }
    if (!readable_) scenes_.clear();
    in.clear();
}

std::string RunStateReader::readAt(std::streamoff offset, std::size_t bytes) const {
    std::string text(bytes, '\0');
    file_.clear();
    if (!file_.seekg(offset) || !file_.read(text.data(), static_cast<std::streamsize>(text.size()))) return "";
    return text;
}

std::optional<StateScene> RunStateReader::scene(const std::string& path) const {
    const auto found = scenes_.find(path);
    if (found == scenes_.end()) return std::nullopt;
    // The record's lines follow the scene's: one read takes all three.
    const Place& place = found->second;
    std::string lines = readAt(place.scene, static_cast<std::size_t>(place.record - place.scene) + place.recordBytes);
    if (lines.size() < place.sceneBytes + 1 + place.siteBytes) return std::nullopt;
    try {
        StateScene scene = sceneOf(ReadJson::parse(lines.substr(0, place.sceneBytes) + "null}"));
        scene.siteLine = lines.substr(place.sceneBytes + 1, place.siteBytes);
        scene.recordLine = lines.substr(static_cast<std::size_t>(place.record - place.scene));
        lines.resize(place.sceneBytes);
        scene.line = std::move(lines);
        // A record is far longer than "null}".
        scene.opened = place.recordBytes > 5;
        return scene;
    } catch (const ReadJson::exception&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

namespace {

// The record a line holds before its end (ending bytes long); none for a scene not opened,
// or where the line holds no record.
std::optional<SceneRecord> recordBefore(const std::string& line, std::size_t ending) {
    if (line.size() <= ending || line.compare(0, line.size() - ending, "null") == 0) return std::nullopt;
    try {
        return recordOf(ReadJson::parse(line.substr(0, line.size() - ending)));
    } catch (const ReadJson::exception&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<SceneRecord> RunStateReader::record(const StateScene& scene) { return recordBefore(scene.recordLine, 1); }

std::optional<SceneRecord> RunStateReader::siteRecord(const StateScene& scene) {
    return recordBefore(scene.siteLine, sizeof kRecordMember - 1);
}

std::vector<std::string> RunStateReader::paths() const {
    std::vector<std::string> paths;
    for (const auto& [path, where] : scenes_) paths.push_back(path);
    return paths;
}

}  // namespace telvorin
