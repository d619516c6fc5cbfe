/*
 * Streams the report of a run as one JSON document, to a file or to standard output. The
 * constructor writes the head and leaves the list of scenes open, addScene adds one entry a call,
 * and finish closes the list, writes the findings and totals and commits. startScene can have an
 * entry written beforehand on a worker into a temporary file, which addScene then copies; when
 * that did not work out, addScene writes the entry itself. Findings are held until finish, because
 * they come after the scenes and missing files are grouped across all of them. runSummary gives
 * the totals alone, using the same counting.
 */
#include "JsonStream.h"
#include "PageFile.h"
#include "RecordJson.h"
#include "Site.h"
#include "TelvorinVersion.h"
#include "WorkAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

namespace telvorin {
namespace {

// Three answers: null when nobody looked, true when present, false for what remains.
Json presence(Presence found) {
    if (found == Presence::Unchecked) return nullptr;
    return found == Presence::Present;
}

Json metBy(MetBy by) {
    switch (by) {
        case MetBy::Reference: return "reference";
        case MetBy::Texture: return "texture";
        case MetBy::File: return "file";
        case MetBy::Nothing: break;
    }
    return nullptr;
}

// A section as the notes give it, without the space the parser ends each word with.
std::string sectionText(const std::string& section) {
    // One space at most is taken off: "Ann " gives "Ann", while "Ann" and an empty section stay as
    // they are.
    return section.empty() || section.back() != ' ' ? section : section.substr(0, section.size() - 1);
}

// Adds what is known of a path to an entry begun by the caller. A path with no recorded lookup
// gets the values of a default FileLookup, so the four members are there either way.
Json lookupOf(const SceneRecord& record, const std::string& path, Json entry) {
    const auto lookup = record.fileLookups.find(path);
    const FileLookup found = lookup == record.fileLookups.end() ? FileLookup{} : lookup->second;
    entry["resolved"] = found.resolved.empty() ? Json(nullptr) : Json(found.resolved);
    entry["exists"] = presence(found.presence);
    entry["foundBy"] = found.foundBy.empty() ? Json(nullptr) : Json(found.foundBy);
    entry["searched"] = found.searched;
    return entry;
}

Json nodeEntry(const SceneRecord& record, const ScenePaths& paths, const NodeNotes& node) {
    Json requiresFiles = Json::array();
    for (const RequiredFile& file : requiredFilesOf(record, paths, node)) {
        // "met" and "by" come from the same value: a requirement met by nothing gives false and
        // null.
        requiresFiles.push_back(objectOf("word", file.word, "met", file.metBy != MetBy::Nothing, "by", metBy(file.metBy)));
    }
    Json items = Json::array();
    for (const NoteItem& item : node.items) items.push_back(objectOf("tag", item.tag, "text", item.text));
    return objectOf("name", node.name, "type", node.typeName, "page", record.pagePath + nodePageFileName("", node.name), "brief",
                    sectionText(node.brief), "author", sectionText(node.author), "date", sectionText(node.date), "requires",
                    sectionText(node.requirements), "notes", sectionText(node.notes), "todo", sectionText(node.todo), "items", std::move(items),
                    "requiresFiles", std::move(requiresFiles));
}

// Writes an entry member by member into the stream. It uses nothing but its arguments, so the
// report's own stream and a worker's separate one can both be given to it.
void writeScene(JsonStream& json, const ReportedScene& scene) {
    const SceneRecord* record = scene.record;
    json.beginObject();
    json.value("path", scene.path);
    json.value("page", record ? Json(record->pagePath) : Json(nullptr));
    json.value("opened", record != nullptr);
    if (scene.reused) json.value("reused", *scene.reused);
    json.value("error", record ? Json(nullptr) : Json(scene.error));
    // A scene that was not opened keeps the same member names, with null counts and empty lists,
    // so a reader need not test for them.
    if (!record) {
        json.value("counts", nullptr);
        json.value("textures", Json::array());
        json.value("files", Json::array());
        json.value("references", Json::array());
        json.value("nodes", Json::array());
        json.end();
        return;
    }
    json.value("counts", objectOf("meshes", record->meshCount, "nurbsSurfaces", record->surfaceCount, "materials", record->materialCount, "lights",
                                  record->lightCount));
    json.beginArray("textures");
    for (const auto& [node, fileName] : record->textures) {
        json.element(lookupOf(*record, fileName, objectOf("node", node, "file", fileName)));
    }
    json.end();
    json.beginArray("files");
    for (const DependencyFile& file : record->files) {
        json.element(lookupOf(*record, file.file,
                              objectOf("node", file.node, "type", file.type, "attribute", file.attribute, "kind", file.kind, "file", file.file)));
    }
    json.end();
    json.beginArray("references");
    for (const std::string& path : record->references) {
        const auto found = record->referenceEdits.find(path);
        const ReferenceEdits edits = found == record->referenceEdits.end() ? ReferenceEdits{} : found->second;
        Json entry = lookupOf(*record, path, objectOf("path", path));
        entry["edits"] = objectOf("applied", edits.applied, "failed", edits.failed, "unloaded", edits.unloaded);
        json.element(entry);
    }
    json.end();
    // Nodes one by one: a scene of many documented nodes is never held as one value.
    json.beginArray("nodes");
    // Built once for the scene and shared by its nodes.
    const ScenePaths paths(*record);
    for (const NodeNotes& node : record->nodes) json.element(nodeEntry(*record, paths, node));
    json.end();
    json.end();
}

struct RunCounts {
    std::size_t scenes = 0;
    std::size_t scenesNotOpened = 0;
    std::size_t pagesWritten = 0;
    std::size_t pagesFailed = 0;
};

RunCounts countRun(std::size_t scenes, std::size_t scenesNotOpened, const RunLog& log) {
    RunCounts counts;
    counts.scenes = scenes;
    counts.scenesNotOpened = scenesNotOpened;
    counts.pagesWritten = log.pagesWritten;
    // Failures of other kinds are in the log too; those that cost a page are the ones counted
    // here.
    counts.pagesFailed = static_cast<std::size_t>(std::count_if(log.failures.begin(), log.failures.end(), [](const RunLog::Failure& failure) {
        return failure.finding.kind == FindingKind::PageNotWritten;
    }));
    return counts;
}

Json countsEntry(const RunCounts& counts) {
    return {{"scenes", counts.scenes},
            {"scenesNotOpened", counts.scenesNotOpened},
            {"pagesWritten", counts.pagesWritten},
            {"pagesFailed", counts.pagesFailed}};
}

// Each file found nowhere once, by the path looked at (as written where none was), with every
// scene and node that uses it; returns how many.
std::size_t writeMissingFiles(JsonStream& json, const std::vector<std::vector<Finding>>& findings) {
    // The map puts the files in path order and merges the uses of one path. It holds pointers into
    // findings, which must stay unchanged until the list is written.
    std::map<std::string, std::vector<const Finding*>> users;
    for (const std::vector<Finding>& scene : findings) {
        for (const Finding& finding : scene) {
            if (tellsOfAMissingFile(finding.kind)) users[missingFileOf(finding)].push_back(&finding);
        }
    }
    json.beginArray("missingFiles");
    for (const auto& [path, usedBy] : users) {
        Json entry{{"path", path}, {"usedBy", Json::array()}};
        for (const Finding* finding : usedBy) {
            entry["usedBy"].push_back(
                objectOf("scene", orNull(finding->scene), "node", orNull(finding->node), "kind", findingKindName(finding->kind), "file", orNull(finding->file)));
        }
        json.element(entry);
    }
    json.end();
    return users.size();
}

}  // namespace

// The totals of a run on one line. Optional counts are left out, not given as zero, when their
// argument is empty; new and baselined findings appear only for a check made against a baseline.
std::string runSummary(std::size_t scenes, std::size_t scenesNotOpened, const RunLog& log, const std::string& outputDirectory,
                       RunStatus status, std::optional<std::size_t> scenesReused, std::optional<CheckCounts> checked) {
    Json counts = countsEntry(countRun(scenes, scenesNotOpened, log));
    if (scenesReused) counts["scenesReused"] = *scenesReused;
    if (checked) counts["filesMissing"] = checked->filesMissing;
    if (checked && checked->baselined) {
        counts["findingsNew"] = checked->findingsNew;
        counts["findingsBaselined"] = checked->findingsBaselined;
    }
    // The replace handler turns bytes that are not valid UTF-8, as a path may hold, into U+FFFD;
    // the default handler would throw.
    return Json{{"outputDirectory", outputDirectory}, {"counts", counts}, {"status", statusName(status)}}.dump(
        -1, ' ', false, Json::error_handler_t::replace);
}

// Where the report goes: a file replaced whole, or standard output, whose every write is
// checked, so that a report lost to a full disk or a closed pipe fails the run.
struct RunReport::Output {
    explicit Output(const std::string& path) : json([this](const std::string& piece) { write(piece); }) {
        // With "-" no file is made, and the other members take an empty file to mean standard
        // output.
        if (path == "-") return;
        // The report's folder may be no page's: what a killed run left there goes too.
        removeStaleTemporaryFiles(folderOf(path));
        file.emplace(path, LinkAtPath::Refused);
    }
    ~Output() {
        // The task writes to aheadText, so it is dropped before that file is closed.
        ahead.drop();
        if (aheadText) std::fclose(aheadText);
    }
    const std::string& failure() const { return !cut.empty() ? cut : file ? file->failure() : reason; }
    void write(const std::string& text) {
        if (file) return file->write(text);
        // The first error is kept and stops later writes, so its reason is not overwritten.
        if (reason.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) reason = std::strerror(errno);
    }
    bool commit() {
        // A report that was cut short is not committed, even when each write to its file
        // succeeded.
        if (!cut.empty()) return false;
        if (file) return file->commit();
        // fwrite may have done no more than fill the buffer; a full disk can first show at the
        // flush.
        if (reason.empty() && std::fflush(stdout) != 0) reason = std::strerror(errno);
        return reason.empty();
    }

    std::optional<ReplacingFile> file;
    std::string reason;
    JsonStream json;
    // A scene's entry written on a worker, into a temporary file of its own (a scene of many
    // nodes is not held whole), until addScene copies it into the report; the file is kept
    // for the next scene. Only the worker touches these while it writes.
    WorkAhead ahead;
    std::FILE* aheadText = nullptr;
    std::size_t aheadBytes = 0;
    bool aheadWritten = false;
    // Why the report is cut short, when it is.
    std::string cut;
};

// Leaves two levels open, the document and its "scenes" list. finish closes both, so it has to be
// called once, after the last scene.
RunReport::RunReport(const std::string& path, const std::string& outputDirectory)
    : path_(path), output_(std::make_unique<Output>(path)) {
    JsonStream& json = output_->json;
    json.beginObject();
    json.value("schemaVersion", kReportSchemaVersion);
    json.value("tool", {{"name", "telvorin"}, {"version", TELVORIN_VERSION}});
    json.value("outputDirectory", outputDirectory);
    json.beginArray("scenes");
}

RunReport::~RunReport() = default;

// An optional head start: whenever it returns early, addScene does the work. The task copies the
// scene but not the record it points to, which must therefore live until addScene or dropScene.
void RunReport::startScene(const ReportedScene& scene, const Workers& workers) {
    Output& out = *output_;
    if (!out.failure().empty() || !worthWorkingAhead(scene.record)) return;
    if (!out.aheadText && !(out.aheadText = std::tmpfile())) return;
    // The depth is read here, on the calling thread, so that the worker's stream starts at the
    // report's nesting without touching the report's stream.
    out.ahead.start(workers, scene.path, [&out, scene, depth = out.json.depth()] {
        std::rewind(out.aheadText);
        // The file is rewound, not truncated, so the byte count marks where this entry ends. After
        // an entry of 9000 bytes, one of 4000 leaves 5000 old bytes behind it that must not be
        // copied.
        out.aheadBytes = 0;
        out.aheadWritten = true;
        JsonStream entry(
            [&out](const std::string& piece) {
                // One short write leaves this false for the rest of the entry, whatever later
                // pieces do.
                out.aheadWritten &= std::fwrite(piece.data(), 1, piece.size(), out.aheadText) == piece.size();
                out.aheadBytes += piece.size();
            },
            depth);
        writeScene(entry, scene);
        out.aheadWritten &= std::fflush(out.aheadText) == 0;
    });
}

void RunReport::dropScene() { output_->ahead.drop(); }

void RunReport::addScene(const ReportedScene& scene, std::vector<Finding> findings) {
    // Kept even when the report has already failed: the place in this list is the scene's number
    // in finish, and its size is the number of scenes. Scenes must therefore be added once each,
    // in run order.
    findings_.push_back(std::move(findings));
    scenesNotOpened_ += scene.record ? 0 : 1;
    Output& out = *output_;
    // Written ahead when it could be; else here, as it would have been.
    const bool ahead = out.ahead.finish(scene.path) == WorkAhead::Outcome::Done && out.aheadWritten;
    if (!out.failure().empty()) return;
    if (!ahead) return writeScene(out.json, scene);
    // Cleared so that an older error is not given as the reason below.
    errno = 0;
    if (!out.json.formatted(nullptr, out.aheadText, out.aheadBytes)) {
        // Once cut is set, failure() is not empty: later scenes are not written and commit returns
        // false.
        out.cut = errno != 0 ? std::strerror(errno) : "a scene's entry could not be read back";
    }
}

bool RunReport::finish(RunLog& log, bool succeeded) {
    JsonStream& json = output_->json;
    json.end();
    // Every finding in the order the run met them: scene by scene the findings on its files,
    // then the failures met while it was documented; last the failures of the site's own pages.
    std::size_t count = 0;
    // One cursor passes over the failures, which must be ordered by scene. For failures of scenes
    // 0, 0 and 2, the call for scene 0 writes two, the call for 1 none and the call for 2 the
    // last.
    auto failure = log.failures.begin();
    const auto writeFailuresUpTo = [&](std::size_t scene) {
        for (; failure != log.failures.end() && failure->scene <= scene; ++failure, ++count) json.element(findingJson(failure->finding));
    };
    json.beginArray("findings");
    for (std::size_t scene = 0; scene < findings_.size(); ++scene) {
        for (const Finding& finding : findings_[scene]) json.element(findingJson(finding));
        count += findings_[scene].size();
        writeFailuresUpTo(scene);
    }
    writeFailuresUpTo(RunLog::kNoScene);
    json.end();
    const std::size_t missing = writeMissingFiles(json, findings_);
    json.beginArray("messages");
    for (const RunMessage& message : log.messages) json.element(messageJson(message));
    json.end();
    // Counted before the commit, so a failure to write the report itself is not among these
    // numbers.
    Json counts = countsEntry(countRun(findings_.size(), scenesNotOpened_, log));
    counts["findings"] = count;
    counts["filesMissing"] = missing;
    counts["messages"] = log.messages.size();
    json.value("counts", counts);
    json.value("status", succeeded ? "success" : "failure");
    json.end();
    if (output_->commit()) return true;
    // Filed in the log once the document is done, where the caller can still find it. Standard
    // output has no path to name, so the path is left empty.
    filePageFailure(log, {}, path_ == "-" ? "" : path_, path_ == "-" ? "ERROR writing the report to standard output: " + output_->failure()
                                          : writingFailure(path_, output_->failure()));
    return false;
}

}  // namespace telvorin
