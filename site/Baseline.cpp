/*
 * Reads an earlier JSON report and answers whether a finding was already in it. Reading reduces
 * each finding to a text key of its kind, scene, node and file, and a lookup builds the same key
 * from a live finding. Reports of schema 1 give no file with a finding, so the files are worked
 * out from the scene's own entries, and one finding may then give several keys or none.
 */
#include "JsonStream.h"
#include "Site.h"

#include <filesystem>
#include <fstream>

namespace telvorin {
namespace {

// A node's name is followed by \1, so a node with an empty name differs from no node at all, whose
// part stays empty. Both sides must build their keys here, or nothing would match.
std::string keyOf(const std::string& kind, const Json& scene, const Json& node, const std::string& file) {
    // NUL parts: no path or name holds one.
    return kind + '\0' + (scene.is_string() ? scene.get<std::string>() : std::string()) + '\0' +
           (node.is_string() ? node.get<std::string>() + '\1' : std::string()) + '\0' + file;
}

bool foundElsewhere(const Json& entry) {
    const Json& by = entry.at("foundBy");
    return by == "re-rooted" || by == "file-name" || by == "source-images";
}

// A first report names no finding's file: it is each one of its scene that the finding's kind
// and node can be about.
std::vector<std::string> filesOfFirstSchema(const Json& finding, const Json& scene) {
    const std::string kind = finding.at("kind").get<std::string>();
    const Json& node = finding.at("node");
    std::vector<std::string> files;
    // Adds the file of each entry that passes about. With a nodeField the entry's node must equal
    // the finding's, and null equals null; nullptr takes entries of any node.
    const auto add = [&](const Json& entries, const char* nodeField, const char* fileField, bool (*about)(const Json&)) {
        for (const Json& entry : entries) {
            if (nodeField && entry.at(nodeField) != node) continue;
            if (about(entry)) files.push_back(entry.at(fileField).get<std::string>());
        }
    };
    // Compared with false rather than negated: an entry whose exists is null does not count as
    // missing.
    const auto missing = [](const Json& entry) { return entry.at("exists") == false; };
    if (kind == "missing-texture") add(scene.at("textures"), "node", "file", missing);
    if (kind == "missing-file") {
        // Missing textures are left out here because they have a kind of their own.
        add(scene.at("files"), "node", "file", [](const Json& entry) { return entry.at("exists") == false && entry.at("kind") != "texture"; });
    }
    if (kind == "missing-reference") add(scene.at("references"), nullptr, "path", missing);
    if (kind == "found-elsewhere") {
        add(scene.at("textures"), "node", "file", foundElsewhere);
        add(scene.at("files"), "node", "file", foundElsewhere);
        // References are matched without a node, so they are considered only for a finding that
        // has none.
        if (node.is_null()) add(scene.at("references"), nullptr, "path", foundElsewhere);
    }
    if (kind == "unmet-requires") {
        for (const Json& documented : scene.at("nodes")) {
            if (documented.at("name") != node) continue;
            add(documented.at("requiresFiles"), nullptr, "word", [](const Json& entry) { return entry.at("met") == false; });
        }
    }
    return files;
}

}  // namespace

bool Baseline::read(const std::string& path, std::string& error) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    // Every at() and get() below throws on an absent member or a wrong type, so a malformed report
    // ends in the one handler along with broken JSON.
    try {
        // Only the findings are kept, and the scenes unless the report is known to be of a later
        // schema than the first (whose findings name no file, but its scenes do): a
        // baseline of a whole library is not held whole.
        int schema = 0;
        // The latest top-level key: values at any depth below it are judged by the member they lie
        // in.
        std::string member;
        const auto keep = [&](int depth, Json::parse_event_t event, Json& parsed) {
            if (depth == 1 && event == Json::parse_event_t::key) member = parsed.get<std::string>();
            if (depth == 1 && event == Json::parse_event_t::value && member == "schemaVersion" && parsed.is_number_integer()) {
                schema = parsed.get<int>();
            }
            const bool ended = event == Json::parse_event_t::value || event == Json::parse_event_t::array_end ||
                               event == Json::parse_event_t::object_end;
            // What is not kept is dropped value by value as each ends, at every depth.
            if (depth == 0 || !ended) return true;
            // schema is 0 until schemaVersion has been read, so scenes that come before it are
            // kept. With schemaVersion 2 read first, they are dropped.
            return member == "findings" || (member == "scenes" && schema < 2) || (depth == 1 && member == "schemaVersion");
        };
        const Json report = Json::parse(in, keep);
        const int version = report.at("schemaVersion").get<int>();
        if (version < 1 || version > kReportSchemaVersion) {
            error = "is a report of schema " + std::to_string(version) + ", which this version does not know";
            return false;
        }
        // Points into report, which is const and outlives the map. Of scenes with the same path
        // the first is used.
        std::unordered_map<std::string, const Json*> scenes;
        if (version == 1) {
            for (const Json& scene : report.at("scenes")) scenes.emplace(scene.at("path").get<std::string>(), &scene);
        }
        for (const Json& finding : report.at("findings")) {
            const std::string kind = finding.at("kind").get<std::string>();
            const Json& scene = finding.at("scene");
            if (version > 1) {
                const Json& file = finding.at("file");
                // A file that is not a string becomes an empty part, just as has() does for a
                // finding without a file.
                keys_.insert(keyOf(kind, scene, finding.at("node"), file.is_string() ? file.get<std::string>() : ""));
                continue;
            }
            const auto found = scene.is_string() ? scenes.find(scene.get<std::string>()) : scenes.end();
            if (found == scenes.end()) continue;
            for (const std::string& file : filesOfFirstSchema(finding, *found->second)) keys_.insert(keyOf(kind, scene, finding.at("node"), file));
        }
        return true;
    } catch (const Json::exception& failure) {
        error = std::string("is no report: ") + failure.what();
        return false;
    }
}

// Absent scene and node become JSON nulls, so keyOf treats them as it treats a report's nulls.
bool Baseline::has(const Finding& finding) const {
    const Json scene = finding.scene ? Json(*finding.scene) : Json(nullptr);
    const Json node = finding.node ? Json(*finding.node) : Json(nullptr);
    return keys_.count(keyOf(findingKindName(finding.kind), scene, node, finding.file.value_or(""))) > 0;
}

}  // namespace telvorin
