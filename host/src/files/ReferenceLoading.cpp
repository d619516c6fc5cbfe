#include "FileReading.h"
#include "FileSearch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace host::files {

void loadReference(const FileReference& reference, Scene& scene, const FileFrame& parent, SceneOpen& state,
                   FileReport& report) {
    namespace fs = std::filesystem;
    if (parent.depth == 0) scene.addReference(reference.path);
    if (reference.unloaded || !state.loadReferences) return;
    const std::string quoted = "\"" + reference.path + "\"";
    if (!reference.ns.empty() && !isValidNodeName(reference.ns)) {
        report.warn(reference.offset, problem<ReadProblem::InvalidNamespace>(quoted, reference.ns));
        return;
    }
    if (parent.depth + 1 > state.limits.maxReferenceDepth) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceTooDeep>(quoted, std::to_string(state.limits.maxReferenceDepth)));
        return;
    }
    std::string expanded;
    std::vector<std::string> unset;
    const bool fits = expandVariables(reference.path, state.limits.maxReferencePathBytes, expanded, &unset);
    for (const std::string& name : unset) {
        if (state.unsetVariables.insert(name).second) report.warn(reference.offset, problem<ReadProblem::VariableNotSet>(name));
    }
    if (!fits) {
        report.warn(reference.offset, problem<ReadProblem::ReferencePathTooLong>(quoted, describeBytes(state.limits.maxReferencePathBytes)));
        return;
    }
    const LocatedFile located = locateFile(expanded, parent.path, state.projectFolder, NameTokens::Literal);
    const std::string& found = located.path;
    if (!located.exists) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceNotFound>(quoted));
        return;
    }
    std::error_code error;
    if (!fs::is_regular_file(fs::u8path(found), error)) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceNotRegular>(quoted));
        return;
    }
    const std::string identity = fs::weakly_canonical(fs::u8path(found), error).u8string();
    if (std::find(parent.chain.begin(), parent.chain.end(), identity) != parent.chain.end()) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceCycle>(quoted));
        return;
    }
    if (state.referenceFilesRead == state.limits.maxReferenceFiles) {
        report.warn(reference.offset, problem<ReadProblem::TooManyReferences>(std::to_string(state.limits.maxReferenceFiles), quoted));
        return;
    }
    ++state.referenceFilesRead;

    FileFrame child{found, formatOf(found), reference.prefix, parent.depth + 1, parent.chain};
    child.chain.push_back(identity);
    if (readFileInto(scene, child, state) == ReadResult::Unreadable) {
        report.warn(reference.offset, problem<ReadProblem::ReferenceIncomplete>(quoted));
    }
}

}  // namespace host::files
