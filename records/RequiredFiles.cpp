/*
 * Finds the file names in a node's "requires" text and decides what meets each one.
 * requiredFileWords picks out the words, ScenePaths holds the scene's reference and texture paths
 * with their endings, and requiredFilesOf asks it first and turns to the record's fileLookups only
 * for words it does not meet. ScenePaths sorts paths by those same lookups when it is built, so
 * they must be filled before then.
 */
#include "Records.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace telvorin {
namespace {

bool namesFile(const std::string& word) {
    const std::size_t dot = word.find_last_of('.');
    // A name needs something before its last dot, so ".mb" is refused.
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ending = word.substr(dot + 1);
    bool letter = false;
    for (const char c : ending) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || !std::isalnum(byte)) return false;
        letter |= std::isalpha(byte) != 0;
    }
    // "hull.ma" passes; "1.25" fails for want of a letter in its ending, and "old.dir/hull"
    // because of the slash.
    return letter && ending.size() >= 2 && ending.size() <= 5;
}

}  // namespace

std::vector<std::string> requiredFileWords(const std::string& requirements) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < requirements.size();) {
        // min turns npos into the text's length, so the last word ends there. Runs of spaces give
        // empty words, which namesFile refuses.
        const std::size_t end = std::min(requirements.find_first_of(" \t\r\n", i), requirements.size());
        std::string word = requirements.substr(i, end - i);
        i = end + 1;
        const std::size_t kept = word.find_last_not_of(",;).");
        // "hull.ma)," becomes "hull.ma"; a word made only of these marks becomes empty.
        word.erase(kept == std::string::npos ? 0 : kept + 1);
        if (namesFile(word) && seen.insert(word).second) words.push_back(word);
    }
    return words;
}

ScenePaths::ScenePaths(const SceneRecord& record) {
    const auto addEndings = [this, &record](std::set<std::string>& endings, const std::string& path) {
        // A reference or texture that was looked up and is missing meets nothing.
        const auto lookup = record.fileLookups.find(path);
        const bool missing = lookup != record.fileLookups.end() && lookup->second.presence == Presence::Missing;
        std::set<std::string>& into = missing ? missing_ : endings;
        into.insert(path);
        // For "a/b/hull.ma" this adds "b/hull.ma" and "hull.ma" beside the whole path.
        for (std::size_t i = path.find_first_of("/\\"); i != std::string::npos; i = path.find_first_of("/\\", i + 1)) {
            into.insert(path.substr(i + 1));
        }
    };
    for (const std::string& path : record.references) addEndings(references_, path);
    for (const auto& texture : record.textures) addEndings(textures_, texture.second);
}

bool ScenePaths::namesAMissingOne(const std::string& word) const { return missing_.count(word) > 0; }

MetBy ScenePaths::meets(const std::string& word) const {
    if (references_.count(word)) return MetBy::Reference;
    return textures_.count(word) ? MetBy::Texture : MetBy::Nothing;
}

std::vector<RequiredFile> requiredFilesOf(const SceneRecord& record, const ScenePaths& paths, const NodeNotes& node) {
    std::vector<RequiredFile> required;
    for (std::string& word : requiredFileWords(node.requirements)) {
        RequiredFile file;
        file.metBy = paths.meets(word);
        if (file.metBy == MetBy::Nothing) {
            const auto lookup = record.fileLookups.find(word);
            // Without a checked lookup nothing can be said of the file, so the word is dropped
            // rather than reported.
            if (lookup == record.fileLookups.end() || lookup->second.presence == Presence::Unchecked) continue;
            file.lookup = lookup->second;
            if (file.lookup.presence == Presence::Present) file.metBy = MetBy::File;
        }
        // Moved only now, since meets and the lookup above still read the word.
        file.word = std::move(word);
        required.push_back(std::move(file));
    }
    return required;
}

}  // namespace telvorin
