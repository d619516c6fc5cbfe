#pragma once
// The survey: the notes parser, the type codes it counts, the walk of the host's current
// scene into a record, and the look-up of the files a scene names as the host resolves them.

#include "Records.h"

#include <maya/MObject.h>

#include <cstddef>
#include <string>
#include <vector>

namespace telvorin {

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

// A kind of file a node of a type loads, through one of its attributes: one row of the table
// of dependency kinds.
struct DependencyRule {
    const char* typeName;
    const char* attribute;  // long name; the host answers to the short one too
    const char* kind;       // "texture", "cache", ...
};
// Every type whose nodes load files, and the attribute each reads them from.
const std::vector<DependencyRule>& dependencyRules();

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

// Fills record.fileLookups as the host finds each file (tile and frame tokens among them) for
// the record's scene file: the current scene it was surveyed from, or one known from an
// earlier run and not opened in this one.
void lookUpSceneFiles(SceneRecord& record);

// Walks the host's current scene, opened from scenePath, into a new record: its counts,
// textures, references and documented nodes. Writes nothing.
SceneRecord surveyScene(const std::string& scenePath);

}  // namespace telvorin
