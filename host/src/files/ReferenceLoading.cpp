/*
 * Turns a reference found in a scene file into a use held by the Scene, has the referenced file
 * read into that same Scene, and gathers the edits its reference nodes hold. loadReference hands
 * readFileInto a child frame that carries the prefix, the depth and the chain of files being read.
 * A reference that was not read leaves its node's name in SceneOpen, where recordReferenceEdits
 * looks it up, so a reference has to be loaded before its node's edits are recorded. The counters
 * in SceneOpen span the whole open.
 */
#include "FileReading.h"
#include "FileSearch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace host::files {

namespace {

// Whether the referenced file was read (whole or in part).
bool readReferencedFile(const FileReference& reference, Scene& scene, const FileFrame& parent, SceneOpen& state,
                        FileReport& report) {
    namespace fs = std::filesystem;
    Scene::ReferenceUse use;
    use.parent = parent.referenceUse;
    use.ns = reference.ns;
    use.unloaded = reference.unloaded;
    // A use at depth 0 refers to the scene's own reference list by the index of the entry just
    // added, size - 1; a nested one is not in that list and keeps its path itself.
    if (parent.depth == 0) {
        scene.addReference(reference.path);
        use.top = scene.references().size() - 1;
        if (!reference.referenceNode.empty()) state.topReferenceNodes[reference.referenceNode] = use.top;
    } else {
        use.path = reference.path;
    }
    // Added before the checks below, so that a reference refused or not found still has its use.
    // The index is needed again once the file is located.
    const std::size_t useIndex = scene.addReferenceUse(std::move(use));
    if (!state.loadReferences) return false;
    if (reference.unloaded) {
        // Not read, but found where it is, so that what uses it can be told; its presence
        // changes the scene as a loaded one's does.
        std::string expanded;
        if (!expandVariables(reference.path, state.limits.maxReferencePathBytes, expanded, nullptr)) return false;
        const LocatedFile located = locateFile(expanded, parent.path, state.projectFolder, NameTokens::Literal);
        scene.addFileLookedAt(located.path);
        if (located.exists) scene.referenceUse(useIndex).found = located.path;
        return false;
    }
    const std::string quoted = "\"" + reference.path + "\"";
    if (!reference.ns.empty() && !isValidNodeName(reference.ns)) {
        report.warn(reference.offset, problem<ReadProblem::InvalidNamespace>(quoted, reference.ns));
        return false;
    }
    // With a limit of 3, a file at depth 2 may load a reference, which gets depth 3; a file at
    // depth 3 may not.
    if (parent.depth + 1 > state.limits.maxReferenceDepth) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceTooDeep>(quoted, std::to_string(state.limits.maxReferenceDepth)));
        return false;
    }
    std::string expanded;
    std::vector<std::string> unset;
    const bool fits = expandVariables(reference.path, state.limits.maxReferencePathBytes, expanded, &unset);
    for (const std::string& name : unset) {
        // The insert succeeds once per name, so a variable used by many references is warned of
        // once per open.
        if (state.unsetVariables.insert(name).second) report.warn(reference.offset, problem<ReadProblem::VariableNotSet>(name));
    }
    if (!fits) {
        report.warn(reference.offset, problem<ReadProblem::ReferencePathTooLong>(quoted, describeBytes(state.limits.maxReferencePathBytes)));
        return false;
    }
    const LocatedFile located = locateFile(expanded, parent.path, state.projectFolder, NameTokens::Literal);
    const std::string& found = located.path;
    scene.addFileLookedAt(found);
    if (!located.exists) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceNotFound>(quoted));
        return false;
    }
    std::error_code error;
    if (!fs::is_regular_file(fs::u8path(found), error)) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceNotRegular>(quoted));
        return false;
    }
    // The chain holds canonical paths, so a link or a path with ".." that leads back to an
    // ancestor is still recognised. Siblings are not in it: one file referenced twice side by side
    // is read twice.
    const std::string identity = fs::weakly_canonical(fs::u8path(found), error).u8string();
    if (std::find(parent.chain.begin(), parent.chain.end(), identity) != parent.chain.end()) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceCycle>(quoted));
        return false;
    }
    if (state.referenceFilesRead == state.limits.maxReferenceFiles) {
        report.warn(reference.offset, problem<ReadProblem::TooManyReferences>(std::to_string(state.limits.maxReferenceFiles), quoted));
        return false;
    }
    ++state.referenceFilesRead;

    scene.referenceUse(useIndex).found = found;
    FileFrame child{found, formatOf(found), reference.prefix, parent.depth + 1, parent.chain};
    child.chain.push_back(identity);
    child.referenceUse = useIndex;
    // A file read in part still counts as read, so the edits of its reference node are not marked
    // unloaded.
    if (readFileInto(scene, child, state) == ReadResult::Unreadable) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceIncomplete>(quoted));
    }
    return true;
}

}  // namespace

void loadReference(const FileReference& reference, Scene& scene, const FileFrame& parent, SceneOpen& state,
                   FileReport& report) {
    // The edits of a reference not loaded, for whatever reason, apply to nothing.
    if (!readReferencedFile(reference, scene, parent, state, report) && !reference.referenceNode.empty()) {
        // Prefix "rig:" and node "propRN" give "rig:propRN", which must equal the node's name in
        // the scene for recordReferenceEdits to find it.
        state.unloadedReferenceNodes.insert(parent.prefix + reference.referenceNode);
    }
}

void recordReferenceEdits(FileReading& read, std::size_t holder, EditFields& fields, bool listsCounted, std::uint64_t offset) {
    ReferenceEditValue value;
    value.holder = read.scene.node(holder).name;
    value.prefix = read.frame.prefix;
    value.depth = read.frame.depth;
    value.place = read.report.at(offset);
    const std::string quoted = "\"" + value.holder + "\"";
    const EditValueProblem unreadable = readEditValue(fields, listsCounted, kMostEditsPerValue, value.edits);
    switch (unreadable.kind) {
        case EditValueProblem::None: break;
        case EditValueProblem::Malformed: return read.report.warn(offset, problem<ReadProblem::EditsMalformed>(quoted, unreadable.reason));
        case EditValueProblem::TooManyEdits:
            return read.report.warn(offset, problem<ReadProblem::EditsPerValueBudget>(quoted, std::to_string(kMostEditsPerValue)));
        case EditValueProblem::EditTooLong:
            return read.report.warn(offset, problem<ReadProblem::EditBytesBudget>(quoted, describeBytes(kMostEditBytes)));
    }
    // A value is taken whole or not at all, and a refused one leaves the count alone: at 1,950,000
    // edits a value of 60,000 is dropped, yet a later one of 50,000 still fits.
    if (read.state.editCount + value.edits.size() > kMostEditsPerOpen) {
        read.report.warn(offset, problem<ReadProblem::EditsPerOpenBudget>(std::to_string(kMostEditsPerOpen), quoted));
        return;
    }
    // Read from memory, references are only recorded: their edits apply to nothing.
    if (!read.state.loadReferences) return;
    read.state.editCount += value.edits.size();
    value.unloaded = read.state.unloadedReferenceNodes.count(value.holder) != 0;
    read.state.edits.push_back(std::move(value));
}

}  // namespace host::files
