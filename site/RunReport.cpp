#include "JsonStream.h"
#include "PageFile.h"
#include "Site.h"
#include "TelvorinVersion.h"

#include <algorithm>

namespace telvorin {
namespace {

Json orNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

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
    return section.empty() || section.back() != ' ' ? section : section.substr(0, section.size() - 1);
}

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
        requiresFiles.push_back({{"word", file.word}, {"met", file.metBy != MetBy::Nothing}, {"by", metBy(file.metBy)}});
    }
    return {{"name", node.name},
            {"type", node.typeName},
            {"page", record.pagePath + nodePageFileName("", node.name)},
            {"brief", sectionText(node.brief)},
            {"author", sectionText(node.author)},
            {"date", sectionText(node.date)},
            {"requires", sectionText(node.requirements)},
            {"notes", sectionText(node.notes)},
            {"todo", sectionText(node.todo)},
            {"requiresFiles", std::move(requiresFiles)}};
}

void writeScene(JsonStream& json, const ReportedScene& scene) {
    const SceneRecord* record = scene.record;
    json.beginObject();
    json.value("path", scene.path);
    json.value("page", record ? Json(record->pagePath) : Json(nullptr));
    json.value("opened", record != nullptr);
    json.value("error", record ? Json(nullptr) : Json(scene.error));
    if (!record) {
        json.value("counts", nullptr);
        json.value("textures", Json::array());
        json.value("files", Json::array());
        json.value("references", Json::array());
        json.value("nodes", Json::array());
        json.end();
        return;
    }
    json.value("counts", {{"meshes", record->meshCount},
                          {"nurbsSurfaces", record->surfaceCount},
                          {"materials", record->materialCount},
                          {"lights", record->lightCount}});
    json.beginArray("textures");
    for (const auto& [node, fileName] : record->textures) {
        json.element(lookupOf(*record, fileName, {{"node", node}, {"file", fileName}}));
    }
    json.end();
    json.beginArray("files");
    for (const DependencyFile& file : record->files) {
        json.element(lookupOf(*record, file.file,
                              {{"node", file.node}, {"type", file.type}, {"attribute", file.attribute}, {"kind", file.kind}, {"file", file.file}}));
    }
    json.end();
    json.beginArray("references");
    for (const std::string& path : record->references) json.element(lookupOf(*record, path, {{"path", path}}));
    json.end();
    // Nodes one by one: a scene of many documented nodes is never held as one value.
    json.beginArray("nodes");
    const ScenePaths paths(*record);
    for (const NodeNotes& node : record->nodes) json.element(nodeEntry(*record, paths, node));
    json.end();
    json.end();
}

Json findingEntry(const Finding& finding) {
    return {{"kind", findingKindName(finding.kind)},
            {"scene", orNull(finding.scene)},
            {"node", orNull(finding.node)},
            {"message", finding.message}};
}

// Every finding in the order the run met them: scene by scene the findings on its files, then
// the failures met while it was documented; last the failures of the site's own pages.
// Returns how many there were.
std::size_t writeFindings(JsonStream& json, const std::vector<ReportedScene>& scenes, const RunLog& log) {
    std::size_t count = 0;
    auto failure = log.failures.begin();
    const auto writeFailuresUpTo = [&](std::size_t scene) {
        for (; failure != log.failures.end() && failure->scene <= scene; ++failure, ++count) json.element(findingEntry(failure->finding));
    };
    json.beginArray("findings");
    for (std::size_t scene = 0; scene < scenes.size(); ++scene) {
        if (scenes[scene].record) {
            for (const Finding& finding : checkSceneFiles(*scenes[scene].record)) {
                json.element(findingEntry(finding));
                ++count;
            }
        }
        writeFailuresUpTo(scene);
    }
    writeFailuresUpTo(RunLog::kNoScene);
    json.end();
    return count;
}

}  // namespace

bool writeRunReport(const std::string& path, const std::vector<ReportedScene>& scenes, RunLog& log,
                    const std::string& outputDirectory, bool succeeded) {
    ReplacingFile file(path);
    JsonStream json([&](const std::string& piece) { file.write(piece); });
    json.beginObject();
    json.value("schemaVersion", 1);
    json.value("tool", {{"name", "telvorin"}, {"version", TELVORIN_VERSION}});
    json.value("outputDirectory", outputDirectory);
    json.beginArray("scenes");
    for (const ReportedScene& scene : scenes) {
        if (!file.failure().empty()) break;
        writeScene(json, scene);
    }
    json.end();
    const std::size_t findings = writeFindings(json, scenes, log);
    const std::size_t notOpened = static_cast<std::size_t>(
        std::count_if(scenes.begin(), scenes.end(), [](const ReportedScene& scene) { return !scene.record; }));
    json.value("counts", {{"scenes", scenes.size()},
                          {"scenesNotOpened", notOpened},
                          {"pagesWritten", log.pagesWritten},
                          {"pagesFailed", std::count_if(log.failures.begin(), log.failures.end(),
                                                        [](const RunLog::Failure& failure) {
                                                            return failure.finding.kind == FindingKind::PageNotWritten;
                                                        })},
                          {"findings", findings}});
    json.value("status", succeeded ? "success" : "failure");
    json.end();
    if (file.commit()) return true;
    filePageFailure(log, {}, writingFailure(path, file.failure()));
    return false;
}

}  // namespace telvorin
