/*
 * Picks file names out of the nodes' requirements text and decides what meets each. Texture and
 * reference paths are looked up first and also gathered by their endings; a word is then tried
 * against references, textures and, last, the disk. Results go to record.fileLookups by path and
 * to record.requiredFiles by node name.
 */
#include "SceneChecks.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace telvorin {
namespace {

// "rig.ma" passes; "v1.25" fails for want of a letter in its ending, ".ma" for having nothing
// before the dot, and "lib.v2/notes" because its ending holds a slash.
bool namesFile(const std::string& word) {
    const std::size_t dot = word.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ending = word.substr(dot + 1);
    bool letter = false;
    for (const char c : ending) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are refused before isalnum, whose answer for them depends on the
        // locale.
        if (byte >= 0x80 || !std::isalnum(byte)) return false;
        letter |= std::isalpha(byte) != 0;
    }
    return letter && ending.size() >= 2 && ending.size() <= 5;
}

// Every way a word can name one of paths: the whole path, or what follows one of its "/" or
// "\\".
class PathEndings {
public:
    // "C:/maps/wood.png" adds itself, "maps/wood.png" and "wood.png"; names compares exactly, case
    // included.
    void add(const std::string& path) {
        endings_.insert(path);
        for (std::size_t i = path.find_first_of("/\\"); i != std::string::npos; i = path.find_first_of("/\\", i + 1)) {
            endings_.insert(path.substr(i + 1));
        }
    }
    bool names(const std::string& word) const { return endings_.count(word) != 0; }

private:
    std::set<std::string> endings_;
};

}  // namespace

std::vector<std::string> requiredFileWords(const std::string& requirements) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < requirements.size();) {
        const std::size_t end = std::min(requirements.find_first_of(" \t\r\n", i), requirements.size());
        std::string word = requirements.substr(i, end - i);
        i = end + 1;
        // "rig.ma)," becomes "rig.ma"; a word of nothing but these marks is erased whole and then
        // refused by namesFile.
        const std::size_t kept = word.find_last_not_of(",;).");
        word.erase(kept == std::string::npos ? 0 : kept + 1);
        if (namesFile(word) && seen.insert(word).second) words.push_back(word);
    }
    return words;
}

void lookUpSceneFiles(SceneRecord& record, FileFinder& finder) {
    PathEndings references;
    PathEndings textures;
    for (const auto& texture : record.textures) {
        textures.add(texture.second);
        auto [lookup, added] = record.fileLookups.try_emplace(texture.second);
        if (added) lookup->second = finder.find(texture.second);
    }
    for (const std::string& path : record.references) {
        references.add(path);
        auto [lookup, added] = record.fileLookups.try_emplace(path);
        if (added) lookup->second = finder.find(path);
    }
    for (const NodeNotes& node : record.nodes) {
        std::vector<RequiredFile> required;
        for (std::string& word : requiredFileWords(node.requirements)) {
            RequiredFile file;
            file.word = std::move(word);
            if (references.names(file.word)) {
                file.metBy = MetBy::Reference;
            } else if (textures.names(file.word)) {
                file.metBy = MetBy::Texture;
            } else {
                // Reached when no reference or texture of the scene matches. A Missing result
                // leaves metBy at Nothing, and the word is still listed with its lookup.
                file.lookup = finder.find(file.word);
                // A word whose tokens cannot be expanded is text, not a file to check.
                if (file.lookup.presence == Presence::Unchecked) continue;
                if (file.lookup.presence == Presence::Present) file.metBy = MetBy::File;
            }
            required.push_back(std::move(file));
        }
        if (!required.empty()) record.requiredFiles.emplace(node.name, std::move(required));
    }
}

}  // namespace telvorin
