/*
 * Fills record.fileLookups by asking the host about the record's textures, dependency files and
 * references, then about required words that none of the scene's references or textures meets.
 * Results are keyed by the path as written.
 */
#include "Survey.h"

#include <maya/MFileObject.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

namespace telvorin {
namespace {

FileLookup lookUpFile(const std::string& written, const std::string& sceneFile) {
    if (written.empty()) return {};
    MFileObject file;
    // As the record's scene names it, whether that scene is open or known from an earlier run.
    file.setSceneFile(MString(sceneFile.c_str()));
    file.setRawFullName(MString(written.c_str()));
    // Whether the path can be checked is asked first, so that one the host cannot check becomes
    // Unchecked instead of Missing.
    const Presence presence = !file.canBeChecked() ? Presence::Unchecked : file.exists() ? Presence::Present : Presence::Missing;
    FileLookup lookup{file.resolvedFullName().asChar(), presence, file.foundBy().asChar(), {}};
    const MStringArray searched = file.searchedPaths();
    for (unsigned i = 0; i < searched.length(); ++i) lookup.searched.push_back(searched[i].asChar());
    return lookup;
}

}  // namespace

void lookUpSceneFiles(SceneRecord& record) {
    const auto lookUp = [&](const std::string& path) {
        auto [lookup, added] = record.fileLookups.try_emplace(path);
        // try_emplace adds an entry the first time a path is met, so a repeated one does not ask
        // the host again.
        if (added) lookup->second = lookUpFile(path, record.scenePath);
    };
    for (const auto& texture : record.textures) lookUp(texture.second);
    for (const DependencyFile& file : record.files) lookUp(file.file);
    for (const std::string& path : record.references) lookUp(path);
    const ScenePaths paths(record);
    for (const NodeNotes& node : record.nodes) {
        for (const std::string& word : requiredFileWords(node.requirements)) {
            if (paths.meets(word) == MetBy::Nothing) lookUp(word);
        }
    }
}

}  // namespace telvorin
