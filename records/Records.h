#pragma once
// What a run learns about its scenes, as plain values: the record of each scene, its
// documented nodes and the files it names, and what the records alone tell of those files.
// Nothing here knows the host: pages and reports are made from these alone.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace telvorin {

// One tag of a node's notes as written, with the words after it (single spaces between):
// "todo" and "weld the stern seam". Words before the first tag are a "brief" item.
struct NoteItem {
    std::string tag;
    std::string text;
};

// One node that carries a "notes" attribute, its notes split into sections, and each tag
// occurrence as an item, in order, so that three to-dos stay three.
struct NodeNotes {
    std::string name;
    std::string typeName;
    std::string author;
    std::string date;
    std::string todo;
    std::string brief;
    std::string notes;
    std::string requirements;
    std::vector<NoteItem> items;
    // The byte offset in the scene's own file of what set the notes; -1 when a referenced
    // file did.
    std::int64_t notesOffset = -1;
};

// Whether a file a scene names is on disk; Unchecked where the path cannot be looked up (it
// is empty, or holds a token other than a tile or frame number).
enum class Presence { Unchecked, Missing, Present };
// What became of the edits a scene holds for one referenced file.
struct ReferenceEdits {
    std::size_t applied = 0;
    std::size_t failed = 0;
    std::size_t unloaded = 0;
};

struct FileLookup {
    // The absolute path looked at, tokens kept as written.
    std::string resolved;
    Presence presence = Presence::Unchecked;
    // How the host found it ("written", "re-rooted", ...); empty when it was not found.
    std::string foundBy;
    // Every place looked at, in order, when it was not found; empty otherwise.
    std::vector<std::string> searched;
};
inline bool operator==(const FileLookup& a, const FileLookup& b) {
    return a.resolved == b.resolved && a.presence == b.presence && a.foundBy == b.foundBy && a.searched == b.searched;
}

// A file a node loads: a texture, a cache, a stand-in, an image plane, a sound, a volume, a
// USD stage. The node's type and attribute are as the table of dependency kinds names them.
struct DependencyFile {
    std::string node;
    std::string type;
    std::string attribute;
    std::string kind;
    std::string file;
    // The byte offset in the scene's own file of what set the file name; -1 when a
    // referenced file did.
    std::int64_t offset = -1;
};

// Whether file is a file node's texture, which the record keeps among its textures too.
bool isFileNode(const DependencyFile& file);

// One reference of a scene's open, at any depth.
struct SceneReference {
    // The path as the holding file writes it.
    std::string path;
    // Where the open found it; empty when it was found nowhere or not looked for.
    std::string found;
    // The namespace the holding file gives it, as written.
    std::string ns;
    // The entry (in the record's referenceTree) of the reference whose file holds it; -1 for
    // one the scene's own file holds.
    std::int32_t parent = -1;
    bool unloaded = false;
};
inline bool operator==(const SceneReference& a, const SceneReference& b) {
    return a.path == b.path && a.found == b.found && a.ns == b.ns && a.parent == b.parent && a.unloaded == b.unloaded;
}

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
    // Every file the scene's nodes load, textures of file nodes among them, in scene order.
    std::vector<DependencyFile> files;
    std::set<std::string> references;
    // Beside the scene's own file, the files its open read or looked for in vain: each
    // referenced file at every depth. A change to any of them changes the record.
    std::vector<std::string> filesLookedAt;
    // Every reference at every depth, in the order the open met them: a reference's own
    // references follow it.
    std::vector<SceneReference> referenceTree;
    // By reference path: what became of the edits the scene's file holds for it (summed over
    // references to one file).
    std::map<std::string, ReferenceEdits> referenceEdits;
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

// Ends in ".ma" or ".mb", in lower case exactly: the one rule for a scene file's name.
bool isSceneFileName(const std::string& path);

// Which scenes a run documents, from the paths it is given: the one rule the telvorin program
// (which reads those scenes ahead) and the command (which opens them) both apply, so that
// they agree on every scene and its order.
// The path made absolute against currentFolder (the current directory's absolute path) and
// lexically normal, with "/" between its parts: what tells whether two paths name one scene
// file, and what scenes that share a file name are told apart by.
std::string normalScenePath(const std::string& path, const std::string& currentFolder);
// The current directory's absolute path; empty when it cannot be told.
std::string currentFolder();

struct RunScenes {
    // The paths that are scene file names, each scene file once, where it was first given.
    std::vector<std::string> paths;
    // The later paths that name a scene file already given, in the order given.
    std::vector<std::string> givenAgain;
};
RunScenes runScenesOf(std::vector<std::string> paths);

// The part of a run's scenes one shard documents: the shard-th (from 1) of shards contiguous
// blocks of count scenes, whose sizes differ by one at most (the first ones are the larger),
// so that each shard keeps its folders together on the file server.
struct ShardBlock {
    std::size_t begin = 0;
    std::size_t end = 0;
};
ShardBlock shardBlock(std::size_t count, std::size_t shard, std::size_t shards);

// Where an incremental run keeps its state: "DIR/.telvorin/state.json" for the output
// directory DIR (empty for the current one; a final "/" or none).
std::string runStatePath(const std::string& outputDirectory);

// The words of a "requires" section that name a file: after trailing ',' ';' ')' '.' are cut,
// an ending after the last '.' of 2 to 5 letters or digits, one a letter at least. Each once,
// in the order written.
std::vector<std::string> requiredFileWords(const std::string& requirements);

// What meets a file named in a node's "requires" section: the first of a reference path of
// the scene, a texture file name of the scene, or a file on disk; Nothing when none does.
enum class MetBy { Nothing, Reference, Texture, File };
struct RequiredFile {
    std::string word;
    MetBy metBy = MetBy::Nothing;
    // Where the file was looked for on disk; unset when a reference or texture meets it.
    FileLookup lookup;
};

// The paths a scene names, by every way a word can name one: the whole path, or what follows
// one of its "/" or "\\". A path looked up and found missing is left out: it meets nothing.
class ScenePaths {
public:
    explicit ScenePaths(const SceneRecord& record);
    // Reference or Texture when word names one of the scene's paths (references first).
    MetBy meets(const std::string& word) const;
    // Whether word names one of the scene's paths that was looked up and is missing.
    bool namesAMissingOne(const std::string& word) const;

private:
    std::set<std::string> references_;
    std::set<std::string> textures_;
    std::set<std::string> missing_;
};

// The files node's "requires" names, after lookUpSceneFiles, with what meets each; words
// whose tokens cannot be expanded are left out, as text.
std::vector<RequiredFile> requiredFilesOf(const SceneRecord& record, const ScenePaths& paths, const NodeNotes& node);

}  // namespace telvorin
