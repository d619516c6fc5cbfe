#include "RecordJson.h"

#include <stdexcept>

namespace telvorin {
namespace {

Json orNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

std::optional<std::string> optionalText(const Json& json) {
    if (json.is_null()) return std::nullopt;
    return json.get<std::string>();
}

constexpr FindingKind kEveryKind[] = {FindingKind::MissingTexture,   FindingKind::MissingFile,    FindingKind::MissingReference,
                                      FindingKind::FoundElsewhere,   FindingKind::UnmetRequires,  FindingKind::SceneNotOpened,
                                      FindingKind::PageNotWritten};

}  // namespace

Json recordJson(const SceneRecord& record) {
    Json nodes = Json::array();
    for (const NodeNotes& node : record.nodes) {
        nodes.push_back({node.name, node.typeName, node.author, node.date, node.todo, node.brief, node.notes, node.requirements});
    }
    Json files = Json::array();
    for (const DependencyFile& file : record.files) files.push_back({file.node, file.type, file.attribute, file.kind, file.file});
    Json textures = Json::array();
    for (const auto& [node, file] : record.textures) textures.push_back({node, file});
    Json edits = Json::array();
    for (const auto& [path, counts] : record.referenceEdits) edits.push_back({path, counts.applied, counts.failed, counts.unloaded});
    Json lookups = Json::array();
    for (const auto& [path, lookup] : record.fileLookups) {
        lookups.push_back({path, lookup.resolved, static_cast<int>(lookup.presence), lookup.foundBy, lookup.searched});
    }
    return {{"scenePath", record.scenePath},
            {"pagePath", record.pagePath},
            {"counts", {record.meshCount, record.surfaceCount, record.materialCount, record.lightCount}},
            {"nodes", std::move(nodes)},
            {"nodesNamedTwice", record.nodesNamedTwice},
            {"textures", std::move(textures)},
            {"files", std::move(files)},
            {"references", record.references},
            {"filesLookedAt", record.filesLookedAt},
            {"referenceEdits", std::move(edits)},
            {"fileLookups", std::move(lookups)}};
}

SceneRecord recordOf(const Json& json) {
    SceneRecord record;
    record.scenePath = json.at("scenePath").get<std::string>();
    record.pagePath = json.at("pagePath").get<std::string>();
    const Json& counts = json.at("counts");
    record.meshCount = counts.at(0).get<std::uint32_t>();
    record.surfaceCount = counts.at(1).get<std::uint32_t>();
    record.materialCount = counts.at(2).get<std::uint32_t>();
    record.lightCount = counts.at(3).get<std::uint32_t>();
    for (const Json& node : json.at("nodes")) {
        record.nodes.insert({node.at(0).get<std::string>(), node.at(1).get<std::string>(), node.at(2).get<std::string>(),
                             node.at(3).get<std::string>(), node.at(4).get<std::string>(), node.at(5).get<std::string>(),
                             node.at(6).get<std::string>(), node.at(7).get<std::string>()});
    }
    record.nodesNamedTwice = json.at("nodesNamedTwice").get<std::vector<std::string>>();
    for (const Json& texture : json.at("textures")) record.insertTexture(texture.at(0).get<std::string>(), texture.at(1).get<std::string>());
    for (const Json& file : json.at("files")) {
        record.files.push_back({file.at(0).get<std::string>(), file.at(1).get<std::string>(), file.at(2).get<std::string>(),
                                file.at(3).get<std::string>(), file.at(4).get<std::string>()});
    }
    for (const Json& path : json.at("references")) record.insertReference(path.get<std::string>());
    record.filesLookedAt = json.at("filesLookedAt").get<std::vector<std::string>>();
    for (const Json& edit : json.at("referenceEdits")) {
        record.referenceEdits[edit.at(0).get<std::string>()] = {edit.at(1).get<std::size_t>(), edit.at(2).get<std::size_t>(),
                                                                edit.at(3).get<std::size_t>()};
    }
    for (const Json& lookup : json.at("fileLookups")) {
        const int presence = lookup.at(2).get<int>();
        if (presence < 0 || presence > static_cast<int>(Presence::Present)) throw std::out_of_range("no presence " + std::to_string(presence));
        record.fileLookups[lookup.at(0).get<std::string>()] = {lookup.at(1).get<std::string>(), static_cast<Presence>(presence),
                                                               lookup.at(3).get<std::string>(),
                                                               lookup.at(4).get<std::vector<std::string>>()};
    }
    return record;
}

Json findingJson(const Finding& finding) {
    return {{"kind", findingKindName(finding.kind)},
            {"scene", orNull(finding.scene)},
            {"node", orNull(finding.node)},
            {"message", finding.message}};
}

Finding findingOf(const Json& json) {
    const std::string kind = json.at("kind").get<std::string>();
    for (const FindingKind known : kEveryKind) {
        if (kind == findingKindName(known)) {
            return {known, optionalText(json.at("scene")), optionalText(json.at("node")), json.at("message").get<std::string>()};
        }
    }
    throw std::out_of_range("no finding kind \"" + kind + "\"");
}

}  // namespace telvorin
