/*
 * Resolves the paths a scene names and records where they were looked for. A plain path goes
 * straight to the host; for a name with a tile or frame token, the host resolves the folder and
 * the name is matched against that folder's listing. lookUpSceneFiles keys the results by the path
 * as written, so a path named twice is looked up once.
 */
#include "Survey.h"

#include <maya/MFileObject.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace telvorin {
namespace {

namespace fs = std::filesystem;

// The host is asked about plain paths only, as the application's own would be.
FileLookup askHost(const std::string& path) {
    MFileObject file;
    file.setRawFullName(MString(path.c_str()));
    FileLookup lookup{file.resolvedFullName().asChar(), file.exists() ? Presence::Present : Presence::Missing,
                      file.foundBy().asChar(), {}};
    const MStringArray searched = file.searchedPaths();
    for (unsigned i = 0; i < searched.length(); ++i) lookup.searched.push_back(searched[i].asChar());
    return lookup;
}

}  // namespace

FileLookup FileFinder::find(const std::string& written) {
    if (written.empty()) return {};
    // For "/maps/wood.<UDIM>.exr" the folder is "/maps/" and the name "wood.<UDIM>.exr". With no
    // separator, npos + 1 wraps to 0 and the whole text is the name.
    const std::size_t nameStart = written.find_last_of("/\\") + 1;
    const std::string name = written.substr(nameStart);
    const bool tokenInFolder = holdsToken(written.substr(0, nameStart));
    if (!tokenInFolder && !holdsToken(name)) return askHost(written);

    // The folder keeps its final separator, so that "/" stays the root.
    const FileLookup inFolder = askHost(nameStart == 0 ? "." : written.substr(0, nameStart));
    const std::string& folder = inFolder.resolved;
    const auto inIt = [&](const std::string& place) { return (fs::u8path(place) / fs::u8path(name)).u8string(); };
    FileLookup lookup{inIt(folder), Presence::Unchecked, {}, {}};
    const std::optional<FileNamePattern> pattern = FileNamePattern::of(name);
    // Tokens are expanded in the file name only: a folder holding one is not looked into.
    if (folder.empty() || tokenInFolder || !pattern) return lookup;
    const std::vector<std::string>& files = filesIn(folder);
    const bool matched = std::any_of(files.begin(), files.end(), [&](const std::string& file) { return pattern->matches(file); });
    lookup.presence = matched ? Presence::Present : Presence::Missing;
    if (matched) {
        lookup.foundBy = inFolder.foundBy;
    } else if (inFolder.searched.empty()) {
        // Where the host gives no searched places for the folder, the resolved path stands as the
        // one place tried.
        lookup.searched.push_back(lookup.resolved);
    } else {
        for (const std::string& place : inFolder.searched) lookup.searched.push_back(inIt(place));
    }
    return lookup;
}

const std::vector<std::string>& FileFinder::filesIn(const std::string& folder) {
    // The entry is made before the folder is read, so a folder that cannot be opened keeps an
    // empty list and is not tried again. References into a std::map stay valid when other folders
    // are added.
    auto [listing, listed] = listings_.try_emplace(folder);
    if (!listed) return listing->second;
    std::error_code error;
    for (fs::directory_iterator entries(fs::u8path(folder), error); !error && entries != fs::directory_iterator();
         entries.increment(error)) {
        std::error_code ignored;
        // An entry whose type cannot be read counts as no regular file and is left out.
        if (entries->is_regular_file(ignored)) listing->second.push_back(entries->path().filename().u8string());
    }
    return listing->second;
}

void lookUpSceneFiles(SceneRecord& record, FileFinder& finder) {
    const auto lookUp = [&](const std::string& path) {
        auto [lookup, added] = record.fileLookups.try_emplace(path);
        if (added) lookup->second = finder.find(path);
    };
    for (const auto& texture : record.textures) lookUp(texture.second);
    for (const DependencyFile& file : record.files) lookUp(file.file);
    for (const std::string& path : record.references) lookUp(path);
    const ScenePaths paths(record);
    for (const NodeNotes& node : record.nodes) {
        for (const std::string& word : requiredFileWords(node.requirements)) {
            // A word that names one of the scene's own references or textures needs no lookup
            // under that word.
            if (paths.meets(word) == MetBy::Nothing) lookUp(word);
        }
    }
}

}  // namespace telvorin
