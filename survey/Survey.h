#pragma once
// What a run learns about its scenes, kept until the pages are written.

#include "HostInterface.h"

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

    void insertNode(NodeNotes node);
    void insertTexture(const std::string& name, const std::string& fileName);
    void insertReference(const std::string& path);
};

// The records of the current run, in command-line order; empty between runs.
extern std::vector<std::unique_ptr<SceneRecord>> sceneList;
// Where pages go: empty (the current directory) or ending in "/". Kept between runs.
extern std::string outputDirectory;

// Destroys every record front to back and leaves sceneList empty.
void clearSceneList();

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

// What a node type code adds to a scene's record.
enum class Tally { Meshes, Surfaces, Lights, Materials, Textures };
struct TypeCodeRule {
    MObject::TypeCode code;
    Tally tally;
};
// Every code the survey acts on; any other code is ignored.
const std::vector<TypeCodeRule>& typeCodeRules();

// Walks the host's current scene into record, then writes its scene and node pages; false
// when a page could not be written.
bool surveyScene(SceneRecord& record);

}  // namespace telvorin
