/*
 * Turns a scene record's file lookups into findings, and holds the words they are shown with. One
 * table gives each kind its name, severity and description, and the option readers match text
 * against that table or against severityName. checkSceneFiles goes through textures, other loaded
 * files, references and required files in that order; it does not look at the disk itself, so
 * fileLookups must be filled first. Quoted names and looked-for places pass through
 * controlBytesShown on their way into a message, while the finding's own fields keep the raw text.
 */
#include "RunLog.h"

#include <cstdio>
#include <unordered_map>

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
                    const std::string& file, const FileLookup& lookup) {
    Finding finding{kind, record.scenePath, std::move(node),
                    record.scenePath + ": warning: " + what + " not found (looked for " + controlBytesShown(placesOf(lookup)) + ")"};
    finding.file = file;
    // Left unset rather than set to an empty string, because missingFileOf falls back on file only
    // when resolved holds no value.
    if (!lookup.resolved.empty()) finding.resolved = lookup.resolved;
    finding.searched = lookup.searched;
    return finding;
}

struct KindRow {
    FindingKind kind;
    const char* name;
    Severity severity;
    const char* description;
};
// Every kind, in the enumeration's order: the one table of their names and severities.
constexpr KindRow kKindRows[] = {
    {FindingKind::MissingTexture, "missing-texture", Severity::Warning, "A file node's texture file is found nowhere."},
    {FindingKind::MissingFile, "missing-file", Severity::Warning, "A file a node loads (a cache, a stand-in, an image plane, ...) is found nowhere."},
    {FindingKind::MissingReference, "missing-reference", Severity::Error, "A referenced scene file is found nowhere."},
    {FindingKind::FoundElsewhere, "found-elsewhere", Severity::Note, "A file is found only by a fall-back, not where its stored path points."},
    {FindingKind::UnmetRequires, "unmet-requires", Severity::Warning, "A file a node's \\requires note names is neither used by the scene nor on disk."},
    {FindingKind::SceneNotOpened, "scene-not-opened", Severity::Error, "A scene file could not be opened."},
    {FindingKind::PageNotWritten, "page-not-written", Severity::Error, "A page or a report of the run could not be written."},
};

// Checked at compile time because rowOf indexes the table by the enumerator's value: two swapped
// rows would give each kind the other's name and severity. A new kind needs its enumerator, its
// entry in kEveryFindingKind and its row here, all at the same position.
constexpr bool kindRowsInOrder() {
    for (int i = 0; i < static_cast<int>(sizeof kKindRows / sizeof kKindRows[0]); ++i) {
        if (static_cast<int>(kKindRows[i].kind) != i) return false;
    }
    return sizeof kKindRows / sizeof kKindRows[0] == sizeof kEveryFindingKind / sizeof kEveryFindingKind[0];
}
static_assert(kindRowsInOrder(), "a row for every kind, in the enumeration's order");

const KindRow& rowOf(FindingKind kind) { return kKindRows[static_cast<int>(kind)]; }

// Sets the offset of a finding when one is known.
void placeAtOffset(Finding& finding, std::int64_t offset) {
    // Records use -1 for an unknown place, whereas 0 is a real offset, the first byte of the file.
    if (offset >= 0) finding.offset = static_cast<std::uint64_t>(offset);
}

}  // namespace

const char* severityName(Severity severity) {
    switch (severity) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Note: return "note";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

const char* findingKindName(FindingKind kind) { return rowOf(kind).name; }

bool findingKindNamed(const std::string& name, FindingKind& kind) {
    // The match is exact, case included, and kind is left as it was when no row matches.
    for (const KindRow& row : kKindRows) {
        if (name == row.name) {
            kind = row.kind;
            return true;
        }
    }
    return false;
}

Severity findingSeverity(FindingKind kind) { return rowOf(kind).severity; }

const char* findingKindDescription(FindingKind kind) { return rowOf(kind).description; }

bool readCheckedKinds(const std::string& text, std::vector<FindingKind>& kinds) {
    kinds.clear();
    // An empty list together with true stands for all kinds. The word counts only when it is the
    // whole text: "all,missing-file" fails, since "all" is no row's name.
    if (text == "all") return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        FindingKind kind{};
        // In "missing-file,found-elsewhere" the first comma is at 12, so the first name is 12
        // characters from 0 and the next starts at 13. For the last name comma is npos, and substr
        // cuts the huge count at the end of the text. An empty name, from empty text or a trailing
        // comma, matches no row and fails. After a failure kinds still holds the names read before
        // it.
        if (!findingKindNamed(text.substr(start, comma - start), kind) || !isFileFinding(kind)) return false;
        kinds.push_back(kind);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

bool readFailureLevel(const std::string& text, std::optional<Severity>& level) {
    for (const Severity severity : {Severity::Error, Severity::Warning, Severity::Note}) {
        if (text == severityName(severity)) {
            level = severity;
            return true;
        }
    }
    // Any other word leaves level untouched, so a caller's earlier value survives a failed read.
    if (text != "never") return false;
    level.reset();
    return true;
}

bool tellsOfAMissingFile(FindingKind kind) { return isFileFinding(kind) && kind != FindingKind::FoundElsewhere; }

// Written by exclusion: a kind added later counts as a file finding, and through
// tellsOfAMissingFile as a missing file, unless it is named here or there.
bool isFileFinding(FindingKind kind) { return kind != FindingKind::SceneNotOpened && kind != FindingKind::PageNotWritten; }

std::vector<Finding> checkSceneFiles(const SceneRecord& record) {
    std::vector<Finding> findings;
    // A file the scene names: missing, or found only by a fall-back (re-rooted, or by its name
    // beside the scene or in the source images), which is worth knowing but fails nothing.
    const auto check = [&](FindingKind missingKind, const std::optional<std::string>& node, const std::string& what,
                           const std::string& path, std::int64_t offset) {
        const auto found = record.fileLookups.find(path);
        // A path without a lookup gives no finding, so a record whose files were not looked up
        // yields an empty list.
        if (found == record.fileLookups.end()) return;
        const FileLookup& lookup = found->second;
        if (lookup.presence == Presence::Missing) {
            findings.push_back(fileFinding(missingKind, record, node, what, path, lookup));
            placeAtOffset(findings.back(), offset);
        } else if (lookup.foundBy == "re-rooted" || lookup.foundBy == "file-name" || lookup.foundBy == "source-images") {
            Finding elsewhere{FindingKind::FoundElsewhere, record.scenePath, node,
                              record.scenePath + ": warning: " + what + " found as " + controlBytesShown(lookup.resolved)};
            elsewhere.file = path;
            elsewhere.resolved = lookup.resolved;
            placeAtOffset(elsewhere, offset);
            findings.push_back(std::move(elsewhere));
        }
    };
    // Where each file node set its texture, for the textures' findings.
    std::unordered_map<std::string, std::int64_t> textureOffsets;
    for (const DependencyFile& file : record.files) {
        // emplace keeps the first offset when a node name comes up again.
        if (isFileNode(file)) textureOffsets.emplace(file.node, file.offset);
    }
    for (const auto& [node, fileName] : record.textures) {
        const auto set = textureOffsets.find(node);
        check(FindingKind::MissingTexture, node, "texture " + quoted(fileName) + " of node " + quoted(node), fileName,
              set == textureOffsets.end() ? -1 : set->second);
    }
    for (const DependencyFile& file : record.files) {
        // Without this skip a missing texture would be reported twice, once as MissingTexture and
        // once as MissingFile.
        if (isFileNode(file)) continue;  // a texture of its own, above
        check(FindingKind::MissingFile, file.node, file.kind + " " + quoted(file.file) + " of node " + quoted(file.node), file.file,
              file.offset);
    }
    for (const std::string& path : record.references) {
        // The record keeps references as bare paths, so there is no node or offset to pass on.
        check(FindingKind::MissingReference, std::nullopt, "reference " + quoted(path), path, -1);
    }
    const ScenePaths paths(record);
    for (const NodeNotes& node : record.nodes) {
        for (const RequiredFile& file : requiredFilesOf(record, paths, node)) {
            // What remains was looked up and is missing: requiredFilesOf drops unchecked words and
            // marks those on disk as met by File.
            if (file.metBy != MetBy::Nothing) continue;
            // A word that names a missing reference or texture does belong to the scene, so its
            // message just says "required by node ... not found"; for other words it reads "is no
            // reference or texture of the scene and was not found".
            const std::string what = paths.namesAMissingOne(file.word) ? "" : " is no reference or texture of the scene and was";
            findings.push_back(fileFinding(FindingKind::UnmetRequires, record, node.name,
                                           "file " + quoted(file.word) + " required by node " + quoted(node.name) + what,
                                           file.word, file.lookup));
            placeAtOffset(findings.back(), node.notesOffset);
        }
    }
    return findings;
}

void placeFindingAtLine(Finding& finding, std::uint64_t line) {
    finding.line = line;
    // A finding carries a line or an offset, not both, so the offset goes once the line is known.
    finding.offset.reset();
}

std::string controlBytesShown(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // The cast above matters where char is signed: bytes from 0x80 up would be negative,
        // compare below 0x20 and be escaped. As it is they pass through, so UTF-8 text stays
        // readable, while an escape byte becomes the four characters \x1B. The buffer holds those
        // four and the terminator.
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
