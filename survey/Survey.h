#pragma once
// What a run learns about its scenes: the records, the notes parser, and the survey that
// walks the host's current scene into a record.

#include <maya/MObject.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace telvorin {

// One node that carries a "notes" attribute, its notes split into sections.
struct NodeNotes {
    std::string name;
    std::string typeName;
    std::string author;
    std::string date;
    std::string todo;
    std::string brief;
    std::string notes;
    std::string requirements;
};

// Whether a file a scene names is on disk; Unchecked where the path cannot be looked up (it
// is empty, or holds a token other than a tile or frame number).
enum class Presence { Unchecked, Missing, Present };
struct FileLookup {
    // The absolute path looked at, tokens kept as written.
    std::string resolved;
    Presence presence = Presence::Unchecked;
};

struct ByNodeName {
    bool operator()(const NodeNotes& left, const NodeNotes& right) const {
        return left.name < right.name;
    }
};

// One scene file of a run. Keys of the ordered containers compare as unsigned bytes, and
// the first entry inserted under a key stays.
struct SceneRecord {
    std::set<NodeNotes, ByNodeName> nodes;
    std::string scenePath;
    std::string pagePath;
    std::map<std::string, std::string> textures;
    std::set<std::string> references;
    std::uint32_t meshCount = 0;
    std::uint32_t surfaceCount = 0;
    std::uint32_t materialCount = 0;
    std::uint32_t lightCount = 0;
    // Documented nodes filed under a name an earlier node of the scene has: they get no
    // entry and no page, and the run reports them.
    std::vector<std::string> nodesNamedTwice;
    // Filled only when the run looks up the scene's files, once per distinct path as written:
    // each texture file name and reference path, and each file a node's "requires" names
    // that none of those meets.
    std::map<std::string, FileLookup> fileLookups;

    void insertNode(NodeNotes node);
    void insertTexture(const std::string& name, const std::string& fileName);
    void insertReference(const std::string& path);
};

// The records of one run, in command-line order.
using SceneList = std::vector<std::unique_ptr<SceneRecord>>;

// Destroys every record front to back and leaves list empty, with no storage kept.
void clearSceneList(SceneList& list);

// The notes tags, in table order; kNoTag for a word that is no tag.
enum NotesTag { kAuthorTag = 0, kDateTag, kTodoTag, kBriefTag, kNotesTag, kRequiresTag, kNoTag };

// The tag that word is exactly (same bytes, same case), or kNoTag.
NotesTag lookupNotesTag(const std::string& word);

// Files the words of a notes text into the sections of notes: the words before the first
// tag into the brief, each later word into the section of the tag before it.
void parseNotesText(const std::string& text, NodeNotes& notes);

// Files the node's notes, split into sections by their tags, in record.nodes; a node
// without a "notes" attribute is passed over.
void collectNodeNotes(SceneRecord& record, const MObject& node);

// The host's codes for the node types the survey counts. Neighbouring codes are other
// light and material kinds, which are not counted.
namespace typecodes {
constexpr MObject::TypeCode kNurbsSurface = 288;
constexpr MObject::TypeCode kMesh = 290;
constexpr MObject::TypeCode kAmbientLight = 296;
constexpr MObject::TypeCode kDirectionalLight = 297;
constexpr MObject::TypeCode kPointLight = 299;
constexpr MObject::TypeCode kSpotLight = 302;
constexpr MObject::TypeCode kAreaLight = 303;
constexpr MObject::TypeCode kVolumeLight = 304;
constexpr MObject::TypeCode kLambert = 357;
constexpr MObject::TypeCode kBlinn = 359;
constexpr MObject::TypeCode kPhong = 360;
constexpr MObject::TypeCode kPhongE = 361;
constexpr MObject::TypeCode kFileTexture = 483;
}  // namespace typecodes

// What a node type code adds to a scene's record.
enum class Tally { Meshes, Surfaces, Lights, Materials, Textures };
struct TypeCodeRule {
    MObject::TypeCode code;
    // The node type the code stands for, as the host names it.
    const char* typeName;
    Tally tally;
};
// Every code the survey acts on; any other code is ignored.
const std::vector<TypeCodeRule>& typeCodeRules();

// Walks the host's current scene, opened from scenePath, into a new record: its counts,
// textures, references and documented nodes. Writes nothing.
SceneRecord surveyScene(const std::string& scenePath);

}  // namespace telvorin
