/*
 * Turns operands into one list of scene paths, keeping the operands' order. Each operand is first
 * tested for existence, which decides whether it is taken as it stands, searched, expanded or
 * refused. Skipped paths only give warnings; a path that is neither there nor named like a scene
 * sets the caller's failed flag, and the rest are still gathered.
 */
#include "SceneOperands.h"

#include "HostMessages.h"
#include "PathPatterns.h"
#include "Records.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace program {
namespace {

namespace fs = std::filesystem;

// ".MA", ".Mb" and the like: a scene saved on a system that ignores case, which the
// command does not read.
bool isSceneFileNameInAnyCase(const std::string& path) {
    // The last three characters, or the whole name when it is shorter, so the subtraction cannot
    // wrap.
    std::string lower = path.substr(path.size() < 3 ? 0 : path.size() - 3);
    // tolower is undefined for a negative char, which a UTF-8 byte can be, hence the unsigned
    // char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return telvorin::isSceneFileName(lower);
}

void warnSkipped(const std::string& path) {
    host::report(host::Severity::Warning, path, "skipped: the name does not end in \".ma\" or \".mb\" (in lower case)");
}

// Gathers into a list of its own, so that sorting orders this folder's scenes without disturbing
// those of earlier operands.
void addFolder(const std::string& folder, std::vector<std::string>& scenes) {
    std::vector<std::string> found;
    std::error_code error;
    fs::recursive_directory_iterator entries(fs::u8path(folder), fs::directory_options::skip_permission_denied, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().u8string();
        std::error_code ignored;
        if (entries->is_directory(ignored)) {
            // Only entries below the folder are tested, so a hidden folder that is itself the
            // operand is still searched.
            if (!name.empty() && name[0] == '.') entries.disable_recursion_pending();
            continue;
        }
        if (!entries->is_regular_file(ignored)) continue;
        if (telvorin::isSceneFileName(name)) {
            found.push_back(entries->path().u8string());
        } else if (isSceneFileNameInAnyCase(name)) {
            warnSkipped(entries->path().u8string());
        }
    }
    // Scenes found before the error are kept and added all the same.
    if (error) host::report(host::Severity::Warning, folder, "cannot be searched to the end: " + error.message());
    if (found.empty()) host::report(host::Severity::Warning, folder, "no \".ma\" or \".mb\" scene file in this folder");
    std::sort(found.begin(), found.end());
    scenes.insert(scenes.end(), found.begin(), found.end());
}

// An existing path: a folder is searched, a scene file taken, anything else skipped.
void addExisting(const std::string& path, std::vector<std::string>& scenes) {
    std::error_code error;
    if (fs::is_directory(fs::u8path(path), error)) {
        addFolder(path, scenes);
    } else if (telvorin::isSceneFileName(path)) {
        scenes.push_back(path);
    } else {
        warnSkipped(path);
    }
}

}  // namespace

std::vector<std::string> sceneFilesOf(const std::vector<Options::Operand>& operands, bool& failed) {
    std::vector<std::string> scenes;
    for (const Options::Operand& operand : operands) {
        std::error_code error;
        const bool exists = fs::exists(fs::u8path(operand.text), error);
        // An existing path is never a pattern: a file really called "shot[1].ma" is taken as that
        // file.
        const bool pattern = !exists && holdsPattern(operand.text);
        // A missing "gone.ma" is passed on for the command to report, while a missing "gone" falls
        // through to the error below. A literal operand stops here in either case, so a folder
        // named in a list is skipped with a warning, not searched.
        if (operand.literal || (!exists && !pattern && telvorin::isSceneFileName(operand.text))) {
            // The command opens it, or says why it cannot.
            if (exists && !telvorin::isSceneFileName(operand.text)) {
                warnSkipped(operand.text);
            } else {
                scenes.push_back(operand.text);
            }
        } else if (exists) {
            addExisting(operand.text, scenes);
        } else if (pattern) {
            const std::vector<std::string> matches = pathsMatching(operand.text);
            if (matches.empty()) host::report(host::Severity::Warning, operand.text, "no file matches this pattern");
            // Matches take the same way as named paths, so a pattern that matches a folder has it
            // searched.
            for (const std::string& match : matches) addExisting(match, scenes);
        } else {
            host::report(host::Severity::Error, operand.text, "no such file or folder");
            failed = true;
        }
    }
    return scenes;
}

}  // namespace program
