#include "RunLog.h"

#include <cstdio>

namespace telvorin {
namespace {

std::string quoted(const std::string& text) { return "\"" + controlBytesShown(text) + "\""; }

// Every place a file was looked for, or the one place when the host named no other.
std::string placesOf(const FileLookup& lookup) {
    if (lookup.searched.empty()) return lookup.resolved;
    std::string places;
    for (const std::string& place : lookup.searched) places += (places.empty() ? "" : ", ") + place;
    return places;
}

Finding fileFinding(FindingKind kind, const SceneRecord& record, std::optional<std::string> node, const std::string& what,
                    const FileLookup& lookup) {
    return {kind, record.scenePath, std::move(node),
            record.scenePath + ": warning: " + what + " not found (looked for " + controlBytesShown(placesOf(lookup)) + ")"};
}

}  // namespace

const char* findingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::MissingTexture: return "missing-texture";
        case FindingKind::MissingFile: return "missing-file";
        case FindingKind::MissingReference: return "missing-reference";
        case FindingKind::FoundElsewhere: return "found-elsewhere";
        case FindingKind::UnmetRequires: return "unmet-requires";
        case FindingKind::SceneNotOpened: return "scene-not-opened";
        case FindingKind::PageNotWritten: return "page-not-written";
    }
    return "";
}

bool failsTheRun(FindingKind kind) { return kind != FindingKind::FoundElsewhere; }

std::vector<Finding> checkSceneFiles(const SceneRecord& record) {
    std::vector<Finding> findings;
    // A file the scene names: missing, or found only by a fall-back (re-rooted, or by its name
    // beside the scene or in the source images), which is worth knowing but fails nothing.
    const auto check = [&](FindingKind missingKind, const std::optional<std::string>& node, const std::string& what,
                           const std::string& path) {
        const auto found = record.fileLookups.find(path);
        if (found == record.fileLookups.end()) return;
        const FileLookup& lookup = found->second;
        if (lookup.presence == Presence::Missing) {
            findings.push_back(fileFinding(missingKind, record, node, what, lookup));
        } else if (lookup.foundBy == "re-rooted" || lookup.foundBy == "file-name" || lookup.foundBy == "source-images") {
            findings.push_back({FindingKind::FoundElsewhere, record.scenePath, node,
                                record.scenePath + ": warning: " + what + " found as " + controlBytesShown(lookup.resolved)});
        }
    };
    for (const auto& [node, fileName] : record.textures) {
        check(FindingKind::MissingTexture, node, "texture " + quoted(fileName) + " of node " + quoted(node), fileName);
    }
    for (const DependencyFile& file : record.files) {
        if (isFileNode(file)) continue;  // a texture of its own, above
        check(FindingKind::MissingFile, file.node, file.kind + " " + quoted(file.file) + " of node " + quoted(file.node), file.file);
    }
    for (const std::string& path : record.references) {
        check(FindingKind::MissingReference, std::nullopt, "reference " + quoted(path), path);
    }
    const ScenePaths paths(record);
    for (const NodeNotes& node : record.nodes) {
        for (const RequiredFile& file : requiredFilesOf(record, paths, node)) {
            if (file.metBy != MetBy::Nothing) continue;
            const std::string what = paths.namesAMissingOne(file.word) ? "" : " is no reference or texture of the scene and was";
            findings.push_back(fileFinding(FindingKind::UnmetRequires, record, node.name,
                                           "file " + quoted(file.word) + " required by node " + quoted(node.name) + what,
                                           file.lookup));
        }
    }
    return findings;
}

std::string controlBytesShown(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string writingFailure(const std::string& path, const std::string& reason) {
    return "ERROR writing " + path + ": " + reason;
}

}  // namespace telvorin
