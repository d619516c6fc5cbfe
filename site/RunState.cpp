#include "InTurn.h"
#include "JsonStream.h"
#include "PageFile.h"
#include "RecordJson.h"
#include "Site.h"
#include "TelvorinVersion.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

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

Json stampsJson(const std::vector<FileStamp>& stamps) {
    Json json = Json::array();
    for (const FileStamp& stamp : stamps) json.push_back({stamp.path, stamp.size, stamp.modified});
    return json;
}

std::string sceneLine(const StateScene& scene) {
    Json failures = Json::array();
    for (const Finding& failure : scene.failures) failures.push_back(findingJson(failure));
    std::string text = dumped(objectOf("path", scene.path, "inputs", stampsJson(scene.inputs), "pages", stampsJson(scene.pages), "pageLinks",
                                       scene.pageLinks, "error", scene.error, "failures", std::move(failures), "findingLines", scene.findingLines,
                                       "site", nullptr));
    // {..., "site":null} without its "null}": the site's part follows.
    return text.substr(0, text.size() - 5);
}

std::vector<FileStamp> stampsOf(const ReadJson& json) {
    std::vector<FileStamp> stamps;
    for (const ReadJson& stamp : json) stamps.push_back({stamp.at(0).get<std::string>(), stamp.at(1).get<std::int64_t>(), stamp.at(2).get<std::int64_t>()});
    return stamps;
}

Json siteJson(const std::optional<StateSite>& site) {
    if (!site) return nullptr;
    const SiteCounts& counts = site->counts;
    return {{"checked", site->checked},
            {"counts", {counts.scenes, counts.opened, counts.documentedNodes, counts.toDos}},
            {"pages", stampsJson(site->pages)},
            {"inputs", stampsJson(site->inputs)}};
}

std::optional<StateSite> siteOf(const ReadJson& json) {
    if (json.is_null()) return std::nullopt;
    const ReadJson& counts = json.at("counts");
    return StateSite{json.at("checked").get<bool>(),
                     {counts.at(0).get<std::size_t>(), counts.at(1).get<std::size_t>(), counts.at(2).get<std::size_t>(), counts.at(3).get<std::size_t>()},
                     stampsOf(json.at("pages")),
                     stampsOf(json.at("inputs"))};
}

StateScene sceneOf(const ReadJson& json) {
    StateScene scene;
    scene.path = json.at("path").get<std::string>();
    scene.inputs = stampsOf(json.at("inputs"));
    scene.pages = stampsOf(json.at("pages"));
    scene.pageLinks = json.at("pageLinks").get<std::string>();
    scene.error = json.at("error").get<std::string>();
    for (const ReadJson& failure : json.at("failures")) scene.failures.push_back(findingOf(failure));
    scene.findingLines = findingLinesIn(json);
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
    Output(const std::string& path, const Workers* workers) : file(path, LinkAtPath::Refused), inTurn(workers, kMostBytesWaiting) {}
    // A library's lines are copied beside the run: this many bytes of them wait at most.
    static constexpr std::size_t kMostBytesWaiting = std::size_t(8) << 20;
    ReplacingFile file;
    bool first = true;
    // Last, so that the lines it writes end before the file goes.
    InTurn inTurn;
};

RunStateWriter::RunStateWriter(const std::string& outputDirectory, const std::string& settings, const Workers* workers)
    : path_(runStatePath(outputDirectory)) {
    std::error_code ignored;
    fs::create_directories(fs::u8path(folderOf(path_)), ignored);
    output_ = std::make_unique<Output>(path_, workers);
    output_->file.write(std::string(kFirstLine) + "\n" + dumped(stateHeader(settings)) + "\n" +
                        kScenesLine + "\n");
}

RunStateWriter::~RunStateWriter() = default;

std::string RunStateWriter::siteLineOf(const SceneRecord* record) {
    return dumped(record ? recordJson(siteRecordOf(*record)) : Json(nullptr)) + kRecordMember;
}

void RunStateWriter::addScene(const StateScene& scene, const SceneRecord* record, const std::string& siteLine, const std::string& recordLine) {
    addSceneLines(sceneLine(scene), !siteLine.empty() ? siteLine : siteLineOf(record),
                  !recordLine.empty() ? recordLine : dumped(record ? recordJson(*record) : Json(nullptr)) + "}");
}

void RunStateWriter::addSceneLines(std::string sceneLine, std::string siteLine, std::string recordLine) {
    writeLines({std::move(sceneLine), std::move(siteLine), std::move(recordLine)});
}

void RunStateWriter::addScenesAsRead(std::string text) { writeLines({std::move(text)}); }

void RunStateWriter::writeLines(std::vector<std::string> lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size();
    Output& output = *output_;
    const bool first = std::exchange(output.first, false);
    output.inTurn.hand(
        [&output, first, lines = std::move(lines)] {
            // Piece by piece: a library's lines are not copied once more to be joined.
            if (!first) output.file.write(",");
            for (const std::string& line : lines) {
                output.file.write(line);
                output.file.write("\n");
            }
        },
        bytes);
}

bool RunStateWriter::finish(RunLog& log, const std::vector<std::string>& orphans, const std::vector<std::string>& pagesWithUsedBy,
                            const std::optional<StateSite>& site) {
    output_->inTurn.finish();
    output_->file.write(kOrphansStart + dumped(Json(orphans)) + ",\"usedBy\":" + dumped(Json(pagesWithUsedBy)) +
                        ",\"site\":" + dumped(siteJson(site)) + "}\n");
    if (output_->file.commit()) return true;
    filePageFailure(log, {}, path_, writingFailure(path_, output_->file.failure()));
    return false;
}

namespace {

bool isEndLine(const std::string& line) {
    return line.compare(0, sizeof kOrphansStart - 1, kOrphansStart) == 0 && !line.empty() && line.back() == '}';
}

// The lines of a stream from where it stands, read in blocks: each line's place and length, and
// its text where it is wanted, else only its last bytes, so that a state's records are passed
// over without being copied. A last line without its line feed is a line too.
class LineBlocks {
public:
    LineBlocks(std::istream& in, std::streamoff at) : in_(in), at_(at), block_(kBlockBytes) {}
    struct Line {
        std::streamoff at = 0;
        std::size_t size = 0;
        // The whole line when it is wanted; else empty.
        std::string text;
        // Its last bytes, up to kEdgeBytes of them.
        std::string end;
    };
    static constexpr std::size_t kEdgeBytes = 16;
    // False, with line left empty, at the end of the stream.
    bool next(bool wanted, Line& line) {
        line.at = at_ + static_cast<std::streamoff>(from_);
        line.size = 0;
        line.text.clear();
        line.end.clear();
        for (;;) {
            if (from_ == end_ && !fill()) return line.size > 0;
            const char* const start = block_.data() + from_;
            const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - from_));
            const std::size_t length = static_cast<std::size_t>((feed ? feed : block_.data() + end_) - start);
            if (wanted) line.text.append(start, length);
            line.end.append(start + (length > kEdgeBytes ? length - kEdgeBytes : 0), std::min(length, kEdgeBytes));
            if (line.end.size() > kEdgeBytes) line.end.erase(0, line.end.size() - kEdgeBytes);
            line.size += length;
            from_ += length;
            if (feed) {
                ++from_;
                return true;
            }
        }
    }

private:
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 18;
    bool fill() {
        at_ += static_cast<std::streamoff>(end_);
        from_ = 0;
        in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
        end_ = static_cast<std::size_t>(in_.gcount());
        return end_ > 0;
    }

    std::istream& in_;
    // Where the block begins in the stream.
    std::streamoff at_;
    std::vector<char> block_;
    std::size_t from_ = 0;
    std::size_t end_ = 0;
};

bool endsIn(const std::string& end, std::string_view ending) {
    return end.size() >= ending.size() && end.compare(end.size() - ending.size(), ending.size(), ending) == 0;
}

// The file's last line, read back from its end in blocks that grow, so that a library's long
// last line costs a read of it and no more. Empty when the file does not end in a line feed.
std::string lastLineOf(std::ifstream& in) {
    in.clear();
    if (!in.seekg(0, std::ios::end)) return "";
    std::streamoff end = in.tellg() - std::streamoff(1);
    char feed = 0;
    if (end < 0 || !in.seekg(end) || !in.get(feed) || feed != '\n') return "";
    std::vector<std::string> blocks;
    for (std::streamoff block = 1 << 16; end > 0; block *= 2) {
        const std::streamoff from = std::max<std::streamoff>(0, end - block);
        std::string text(static_cast<std::size_t>(end - from), '\0');
        if (!in.seekg(from) || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) return "";
        const std::size_t before = text.rfind('\n');
        blocks.push_back(before == std::string::npos ? std::move(text) : text.substr(before + 1));
        if (before != std::string::npos) break;
        end = from;
    }
    std::string line;
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) line += *block;
    return line;
}

}  // namespace

RunStateReader::RunStateReader(const std::string& outputDirectory, const std::string& settings)
    : path_(runStatePath(outputDirectory)), file_(fs::u8path(path_), std::ios::binary) {
    std::ifstream& in = file_;
    if (!in) {
        std::error_code error;
        if (fs::exists(fs::u8path(path_), error)) problem_ = "it cannot be read";
        return;
    }
    // The head and the last line are read now; each scene is found by its path once index()
    // has run, and read only when asked for.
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
        firstScene_ = in.tellg();
        line = lastLineOf(in);
        if (!isEndLine(line)) throw std::runtime_error("it is cut short");
        // The line's members after the scenes' "]," are the state's last ones.
        const ReadJson end = ReadJson::parse("{" + line.substr(2));
        orphans_ = end.at("orphans").get<std::vector<std::string>>();
        pagesWithUsedBy_ = end.value("usedBy", std::vector<std::string>{});
        if (end.contains("site")) site_ = siteOf(end.at("site"));
        readable_ = true;
    } catch (const ReadJson::exception& failure) {
        problem_ = failure.what();
    } catch (const std::runtime_error& failure) {
        problem_ = failure.what();
    }
    if (!readable_) dropAll();
    in.clear();
}

void RunStateReader::dropAll() {
    readable_ = false;
    scenes_.clear();
    orphans_.clear();
    pagesWithUsedBy_.clear();
    site_.reset();
}

void RunStateReader::index() {
    if (indexed_ || !readable_) return;
    indexed_ = true;
    std::ifstream& in = file_;
    in.clear();
    try {
        if (!in.seekg(firstScene_)) throw std::runtime_error("it cannot be read");
        LineBlocks lines(in, firstScene_);
        LineBlocks::Line line;
        LineBlocks::Line site;
        LineBlocks::Line record;
        bool ended = false;
        while (lines.next(true, line)) {
            if (isEndLine(line.text)) {
                ended = true;
                break;
            }
            const std::size_t start = line.text.empty() || line.text[0] != ',' ? 0 : 1;
            // The path is the scene's first member: it alone is read now.
            constexpr std::string_view prefix = "{\"path\":";
            if (line.text.compare(start, prefix.size(), prefix) != 0) throw std::runtime_error("a scene has no path");
            const std::size_t open = start + prefix.size();
            std::size_t quote = open + 1;
            while (quote < line.size && line.text[quote] != '"') quote += line.text[quote] == '\\' ? 2 : 1;
            const std::string path = ReadJson::parse(line.text.substr(open, quote + 1 - open)).get<std::string>();
            Place place{line.at + static_cast<std::streamoff>(start), line.size - start, 0, 0, 0};
            // The site's part and the record are passed over: only their ends are looked at.
            static_assert(sizeof kRecordMember - 1 <= LineBlocks::kEdgeBytes);
            if (!lines.next(false, site) || !endsIn(site.end, kRecordMember)) throw std::runtime_error("the record of " + path + " is cut short");
            place.siteBytes = site.size;
            if (!lines.next(false, record) || !endsIn(record.end, "}")) throw std::runtime_error("the record of " + path + " is cut short");
            place.record = record.at;
            place.recordBytes = record.size;
            // A run documents a scene once: a state that gives one twice was not written by one.
            if (!scenes_.emplace(path, place).second) throw std::runtime_error("it gives " + path + " twice");
        }
        if (!ended) throw std::runtime_error("it is cut short");
    } catch (const ReadJson::exception& failure) {
        problem_ = failure.what();
        dropAll();
    } catch (const std::runtime_error& failure) {
        problem_ = failure.what();
        dropAll();
    }
    in.clear();
}

std::optional<StateScene> RunStateReader::sceneOfLine(std::string line, std::size_t recordBytes) {
    // The line after the first scene's begins with the "," between them.
    if (!line.empty() && line[0] == ',') line.erase(0, 1);
    try {
        line += "null}";
        StateScene scene = sceneOf(ReadJson::parse(line));
        line.resize(line.size() - 5);
        scene.line = std::move(line);
        // A record is far longer than "null}".
        scene.opened = recordBytes > 5;
        return scene;
    } catch (const ReadJson::exception&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

std::optional<RunStateReader::SceneLines> RunStateReader::linesOf(const std::string& path) const {
    const auto found = scenes_.find(path);
    if (found == scenes_.end()) return std::nullopt;
    // The record's line follows the scene's two: the three are read as one.
    const Place& place = found->second;
    const auto recordAt = static_cast<std::size_t>(place.record - place.scene);
    return SceneLines{place.scene, place.sceneBytes, place.siteBytes, recordAt, recordAt + place.recordBytes};
}

std::string RunStateReader::readLines(std::vector<std::optional<SceneLines>>& lines) const {
    // Scenes taken in the last run's order lie side by side in the file: each stretch of them
    // is one read, not one a scene.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i]) order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lines[a]->at < lines[b]->at; });
    // What lies between two scenes' lines (the "," and line feed there) is read with them.
    constexpr std::streamoff kMostBetween = 64;
    const auto endOf = [&](std::size_t i) { return lines[i]->at + static_cast<std::streamoff>(lines[i]->bytes); };
    std::string text;
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first;
        while (last + 1 < order.size() && lines[order[last + 1]]->at >= endOf(order[last]) &&
               lines[order[last + 1]]->at - endOf(order[last]) <= kMostBetween) {
            ++last;
        }
        const std::streamoff from = lines[order[first]]->at;
        const std::size_t before = text.size();
        text.resize(before + static_cast<std::size_t>(endOf(order[last]) - from));
        file_.clear();
        const bool read = file_.seekg(from) && file_.read(&text[before], static_cast<std::streamsize>(text.size() - before));
        if (!read) text.resize(before);
        for (std::size_t k = first; k <= last; ++k) {
            std::optional<SceneLines>& scene = lines[order[k]];
            if (read) {
                scene->at = static_cast<std::streamoff>(before) + (scene->at - from);
            } else {
                scene.reset();
            }
        }
        first = last + 1;
    }
    return text;
}

std::optional<StateScene> RunStateReader::sceneOfLines(std::string_view text, const SceneLines& lines) {
    const std::string_view all = text.substr(static_cast<std::size_t>(lines.at), lines.bytes);
    std::optional<StateScene> scene = sceneOfLine(std::string(all.substr(0, lines.sceneBytes)), lines.bytes - lines.recordAt);
    if (!scene) return std::nullopt;
    scene->siteLine = all.substr(lines.sceneBytes + 1, lines.siteBytes);
    scene->recordLine = all.substr(lines.recordAt);
    return scene;
}

std::optional<StateScene> RunStateReader::scene(const std::string& path) const {
    std::vector<std::optional<SceneLines>> lines{linesOf(path)};
    const std::string text = readLines(lines);
    return lines.front() ? sceneOfLines(text, *lines.front()) : std::nullopt;
}

bool RunStateReader::eachSceneLine(const std::function<bool(std::string line, std::size_t recordBytes)>& each) const {
    if (!readable_) return false;
    file_.clear();
    if (!file_.seekg(firstScene_)) return false;
    LineBlocks lines(file_, firstScene_);
    LineBlocks::Line line;
    LineBlocks::Line site;
    LineBlocks::Line record;
    while (lines.next(true, line)) {
        if (isEndLine(line.text)) return true;
        // Its record is not read: only passed over, to learn how long it is.
        if (!lines.next(false, site) || !lines.next(false, record) || !each(std::move(line.text), record.size)) return false;
    }
    return false;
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
