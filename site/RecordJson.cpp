/*
 * Turns scene records, findings and run messages into JSON and reads them back. Each kind has a
 * writer and a reader that must change together: objects are matched by member name, but the rows
 * inside a record are plain arrays matched by position alone. Readers take members with at(), so
 * an absent one throws instead of leaving a default. Values that other code would use as an index
 * or an enum are checked before they enter the record.
 */
#include "RecordJson.h"

#include <stdexcept>

namespace telvorin {
namespace {

// Only null means no value; an empty string comes back as a text that is present. An absent member
// has already thrown in the caller's at().
std::optional<std::string> optionalText(const ReadJson& json) {
    if (json.is_null()) return std::nullopt;
    return json.get<std::string>();
}

std::optional<std::uint64_t> optionalNumber(const ReadJson& json) {
    if (json.is_null()) return std::nullopt;
    return json.get<std::uint64_t>();
}

}  // namespace

// The counterpart of optionalText: the member is written even when there is no value, because the
// readers demand that it exists.
Json orNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }
Json orNull(const std::optional<std::uint64_t>& number) { return number ? Json(*number) : Json(nullptr); }

// The order of values in each row is the format. recordOf picks them by index, so a value put in
// the middle shifts all those after it, and rows stored earlier would be misread.
Json recordJson(const SceneRecord& record) {
    Json nodes = Json::array();
    for (const NodeNotes& node : record.nodes) {
        Json items = Json::array();
        for (const NoteItem& item : node.items) items.push_back({item.tag, item.text});
        // Ten values: name is at 0, requirements at 7, the nested list of tag and text pairs at 8,
        // and notesOffset at 9.
        nodes.push_back({node.name, node.typeName, node.author, node.date, node.todo, node.brief, node.notes, node.requirements, std::move(items),
                         node.notesOffset});
    }
    Json files = Json::array();
    for (const DependencyFile& file : record.files) files.push_back({file.node, file.type, file.attribute, file.kind, file.file, file.offset});
    Json textures = Json::array();
    for (const auto& [node, file] : record.textures) textures.push_back({node, file});
    Json edits = Json::array();
    for (const auto& [path, counts] : record.referenceEdits) edits.push_back({path, counts.applied, counts.failed, counts.unloaded});
    Json tree = Json::array();
    for (const SceneReference& reference : record.referenceTree) {
        // parent is the index of another entry in this same list, so the entries must be written
        // in their order.
        tree.push_back({reference.path, reference.found, reference.ns, reference.parent, reference.unloaded});
    }
    Json lookups = Json::array();
    for (const auto& [path, lookup] : record.fileLookups) {
        // Presence is stored as its number, so reordering its values would change the meaning of
        // records already written.
        lookups.push_back({path, lookup.resolved, static_cast<int>(lookup.presence), lookup.foundBy, lookup.searched});
    }
    // Names and values alternate. The four counts share one array in the order mesh, surface,
    // material, light, which recordOf reads at 0 to 3.
    return objectOf("scenePath", record.scenePath, "pagePath", record.pagePath, "counts",
                    Json{record.meshCount, record.surfaceCount, record.materialCount, record.lightCount}, "nodes", std::move(nodes), "nodesNamedTwice",
                    record.nodesNamedTwice, "textures", std::move(textures), "files", std::move(files), "references", record.references,
                    "referenceTree", std::move(tree), "filesLookedAt", record.filesLookedAt, "referenceEdits", std::move(edits), "fileLookups",
                    std::move(lookups));
}

// Builds the record from the start and returns it only when complete: a missing member, a short
// row or a value of the wrong type throws, and the caller gets no half-read record.
SceneRecord recordOf(const ReadJson& json) {
    SceneRecord record;
    record.scenePath = json.at("scenePath").get<std::string>();
    record.pagePath = json.at("pagePath").get<std::string>();
    const ReadJson& counts = json.at("counts");
    record.meshCount = counts.at(0).get<std::uint32_t>();
    record.surfaceCount = counts.at(1).get<std::uint32_t>();
    record.materialCount = counts.at(2).get<std::uint32_t>();
    record.lightCount = counts.at(3).get<std::uint32_t>();
    for (const ReadJson& node : json.at("nodes")) {
        std::vector<NoteItem> items;
        for (const ReadJson& item : node.at(8)) items.push_back({item.at(0).get<std::string>(), item.at(1).get<std::string>()});
        // Filled by position on both sides. Eight neighbouring values are strings, so two of them
        // swapped would still compile and be read into the wrong fields.
        record.nodes.insert({node.at(0).get<std::string>(), node.at(1).get<std::string>(), node.at(2).get<std::string>(),
                             node.at(3).get<std::string>(), node.at(4).get<std::string>(), node.at(5).get<std::string>(),
                             node.at(6).get<std::string>(), node.at(7).get<std::string>(), std::move(items), node.at(9).get<std::int64_t>()});
    }
    record.nodesNamedTwice = json.at("nodesNamedTwice").get<std::vector<std::string>>();
    for (const ReadJson& texture : json.at("textures")) record.insertTexture(texture.at(0).get<std::string>(), texture.at(1).get<std::string>());
    for (const ReadJson& file : json.at("files")) {
        record.files.push_back({file.at(0).get<std::string>(), file.at(1).get<std::string>(), file.at(2).get<std::string>(),
                                file.at(3).get<std::string>(), file.at(4).get<std::string>(), file.at(5).get<std::int64_t>()});
    }
    for (const ReadJson& path : json.at("references")) record.insertReference(path.get<std::string>());
    for (const ReadJson& reference : json.at("referenceTree")) {
        // Pages walk the tree from each entry to the one holding it: that one comes first.
        const std::int32_t parent = reference.at(3).get<std::int32_t>();
        // With two entries read, the third may name -1 (no parent), 0 or 1; 2 would be itself. As
        // each parent comes earlier, a walk upwards must end. The size is cast to a signed type
        // because comparing -1 with an unsigned one would turn it into a huge number.
        if (parent < -1 || parent >= static_cast<std::int64_t>(record.referenceTree.size())) {
            throw std::out_of_range("no earlier reference " + std::to_string(parent));
        }
        record.referenceTree.push_back({reference.at(0).get<std::string>(), reference.at(1).get<std::string>(),
                                        reference.at(2).get<std::string>(), parent, reference.at(4).get<bool>()});
    }
    record.filesLookedAt = json.at("filesLookedAt").get<std::vector<std::string>>();
    for (const ReadJson& edit : json.at("referenceEdits")) {
        // Keyed by path: should a path occur twice, the later row replaces the earlier one.
        record.referenceEdits[edit.at(0).get<std::string>()] = {edit.at(1).get<std::size_t>(), edit.at(2).get<std::size_t>(),
                                                                edit.at(3).get<std::size_t>()};
    }
    for (const ReadJson& lookup : json.at("fileLookups")) {
        const int presence = lookup.at(2).get<int>();
        // Checked before the cast, so that no number without a named value becomes a Presence. The
        // bound takes Present as the highest value; one added above it would be refused here until
        // the bound is moved.
        if (presence < 0 || presence > static_cast<int>(Presence::Present)) throw std::out_of_range("no presence " + std::to_string(presence));
        record.fileLookups[lookup.at(0).get<std::string>()] = {lookup.at(1).get<std::string>(), static_cast<Presence>(presence),
                                                               lookup.at(3).get<std::string>(),
                                                               lookup.at(4).get<std::vector<std::string>>()};
    }
    return record;
}

// The severity is derived from the kind and written for those who read the JSON; findingOf ignores
// it, so a changed severity there has no effect.
Json findingJson(const Finding& finding) {
    return objectOf("kind", findingKindName(finding.kind), "severity", severityName(findingSeverity(finding.kind)), "scene", orNull(finding.scene),
                    "node", orNull(finding.node), "file", orNull(finding.file), "resolved", orNull(finding.resolved), "searched", finding.searched,
                    "line", orNull(finding.line), "offset", orNull(finding.offset), "message", finding.message, "baselined", finding.baselined);
}

LinesAtOffsets findingLinesIn(const ReadJson& scene) {
    // find instead of at, since this member may be absent, and then the result is empty rather
    // than an exception.
    const auto lines = scene.find("findingLines");
    return lines == scene.end() ? LinesAtOffsets{} : lines->get<LinesAtOffsets>();
}

Finding findingOf(const ReadJson& json) {
    const std::string name = json.at("kind").get<std::string>();
    FindingKind kind{};
    // Kinds are stored by name, so their order in the enum may change, but renaming one makes
    // findings stored under the old name throw here.
    if (!findingKindNamed(name, kind)) throw std::out_of_range("no finding kind \"" + name + "\"");
    // Scene and node stand next to each other and have the same type; their order here must follow
    // the fields of Finding, as the compiler would not notice a swap.
    Finding finding{kind, optionalText(json.at("scene")), optionalText(json.at("node")), json.at("message").get<std::string>()};
    finding.file = optionalText(json.at("file"));
    finding.resolved = optionalText(json.at("resolved"));
    finding.searched = json.at("searched").get<std::vector<std::string>>();
    finding.line = optionalNumber(json.at("line"));
    finding.offset = optionalNumber(json.at("offset"));
    finding.baselined = json.at("baselined").get<bool>();
    return finding;
}

Json messageJson(const RunMessage& message) {
    return objectOf("severity", severityName(message.severity), "kind", message.kind, "file", orNull(message.file), "line", orNull(message.line),
                    "offset", orNull(message.offset), "text", message.text, "scene", orNull(message.scene));
}

RunMessage messageOf(const ReadJson& json) {
    const std::string severity = json.at("severity").get<std::string>();
    RunMessage message;
    // Any word other than "warning" and "note" is read as Error, without the exception that an
    // unknown kind raises in findingOf. The two words must match what severityName writes.
    message.severity = severity == "warning" ? Severity::Warning : severity == "note" ? Severity::Note : Severity::Error;
    message.kind = json.at("kind").get<std::string>();
    message.file = optionalText(json.at("file"));
    message.line = optionalNumber(json.at("line"));
    message.offset = optionalNumber(json.at("offset"));
    message.text = json.at("text").get<std::string>();
    message.scene = optionalText(json.at("scene"));
    return message;
}

}  // namespace telvorin
