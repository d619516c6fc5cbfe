#include "FileSearch.h"
#include "FileTokens.h"
#include "HostMessages.h"
#include "MayaFiles.h"
#include "Threads.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

namespace host::files {

namespace fs = std::filesystem;

bool expandVariables(const std::string& path, std::size_t maxBytes, std::string& expanded, std::vector<std::string>* unset) {
    expanded.clear();
    for (std::size_t i = 0; i < path.size();) {
        if (expanded.size() > maxBytes) return false;
        const bool braced = path[i] == '$' && i + 1 < path.size() && path[i + 1] == '{';
        std::size_t nameStart = i + (braced ? 2 : 1);
        std::size_t nameEnd = nameStart;
        if (path[i] == '$') {
            while (nameEnd < path.size() && (std::isalnum(static_cast<unsigned char>(path[nameEnd])) || path[nameEnd] == '_')) ++nameEnd;
        }
        const bool closed = !braced || (nameEnd < path.size() && path[nameEnd] == '}');
        const bool named = nameEnd > nameStart && closed;
        const char* value = named ? std::getenv(path.substr(nameStart, nameEnd - nameStart).c_str()) : nullptr;
        if (named && !value && unset) unset->push_back(path.substr(nameStart, nameEnd - nameStart));
        if (value) {
            // Appended only as far as the limit, so that a hostile path costs no memory.
            expanded.append(value, std::min(std::strlen(value), maxBytes + 1 - expanded.size()));
            i = nameEnd + (braced ? 1 : 0);
        } else {
            expanded += path[i++];
        }
    }
    return expanded.size() <= maxBytes;
}

namespace {
std::string& givenProjectFolder() {
    static std::string folder;
    return folder;
}
}  // namespace

fs::path absoluteInRun(const fs::path& path) {
    // A drive-relative path ("C:a.png") is made absolute against that drive's own folder.
    if (path.is_absolute() || path.has_root_name()) {
        std::error_code error;
        return fs::absolute(path, error);
    }
    static Mutex mutex;
    static unsigned long long askedInRun = 0;
    static fs::path current;
    const Locked locked(mutex);
    if (askedInRun != runNumber() || current.empty()) {
        std::error_code error;
        current = fs::current_path(error);
        askedInRun = runNumber();
    }
    return current.empty() || path.empty() ? current : current / path;
}

std::string projectFolderOf(const std::string& sceneFile) {
    if (!givenProjectFolder().empty()) return givenProjectFolder();
    std::error_code error;
    fs::path folder = absoluteInRun(fs::u8path(sceneFile)).lexically_normal().parent_path();
    if (folder.empty()) return "";
    for (;;) {
        if (fs::exists(folder / "workspace.mel", error)) return folder.u8string();
        if (!folder.has_relative_path()) return "";
        folder = folder.parent_path();
    }
}

namespace {

std::vector<DirectoryMapping>& directoryMappings() {
    static std::vector<DirectoryMapping> mappings;
    return mappings;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Whether path starts with from, part for part: separators alike, a drive letter's case
// ignored, and from ending where a part of path ends. Returns the length of path it covers.
std::size_t coveredBy(const std::string& path, std::string from) {
    while (from.size() > 1 && isSeparator(from.back())) from.pop_back();
    if (from.empty() || path.size() < from.size()) return 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const char a = path[i];
        const char b = from[i];
        const bool same = (isSeparator(a) && isSeparator(b)) ||
                          (i == 0 && from.size() > 1 && from[1] == ':' ? std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)) : a == b);
        if (!same) return 0;
    }
    const bool boundary = path.size() == from.size() || isSeparator(path[from.size()]) || isSeparator(from.back());
    return boundary ? from.size() : 0;
}

}  // namespace

const char* foundByName(FoundBy foundBy) {
    switch (foundBy) {
        case FoundBy::Written: return "written";
        case FoundBy::Mapped: return "mapped";
        case FoundBy::Project: return "project";
        case FoundBy::SceneFolder: return "scene-folder";
        case FoundBy::ReRooted: return "re-rooted";
        case FoundBy::FileName: return "file-name";
        case FoundBy::SourceImages: return "source-images";
    }
    return "";
}

bool mapPath(std::string& written) {
    const DirectoryMapping* best = nullptr;
    std::size_t bestLength = 0;
    for (const DirectoryMapping& mapping : directoryMappings()) {
        const std::size_t length = coveredBy(written, mapping.from);
        if (length > bestLength) {
            best = &mapping;
            bestLength = length;
        }
    }
    if (!best) return false;
    // The rest keeps its parts; "/" separates them on every system.
    std::string rest = written.substr(bestLength);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    written = best->to + rest;
    return true;
}

bool isAbsolutePath(const std::string& path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '/' || path[2] == '\\');
}

namespace {

// A file name's folder rule "sourceImages" in the project's workspace.mel, as
// `workspace -fr "sourceImages" "DIR";` sets it; "sourceimages" when it sets none. Only
// the file's first MiB is read: a workspace file is a short list of rules.
std::string sourceImagesRuleOf(const std::string& projectFolder) {
    // Asked by readers on their worker threads too.
    static Mutex mutex;
    static std::map<std::string, std::string> known;
    const Locked locked(mutex);
    auto [rule, added] = known.try_emplace(projectFolder, "sourceimages");
    if (!added) return rule->second;
    std::ifstream file(fs::u8path(projectFolder) / "workspace.mel", std::ios::binary);
    std::string text(std::size_t(1) << 20, '\0');
    file.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    const std::string key = "\"sourceImages\"";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        const std::size_t lineStart = text.find_last_of(";\n", at) + 1;
        const std::string before = text.substr(lineStart, at - lineStart);
        if (before.find("workspace") == std::string::npos || before.find("-fr") == std::string::npos) continue;
        const std::size_t open = text.find('"', at + key.size());
        const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close == std::string::npos || text.find_first_not_of(" \t", at + key.size()) != open) continue;
        const std::string folder = text.substr(open + 1, close - open - 1);
        if (!folder.empty() && folder.find('\n') == std::string::npos) rule->second = folder;
        break;
    }
    return rule->second;
}

// The parts of path after its root: its drive ("C:") or its leading separators, and for a
// UNC path ("//server/share") the server and the share. Empty parts and "." count as none,
// and ".." takes the part before it away, as it does on disk.
std::vector<std::string> partsAfterRoot(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/' && path[at] != '\\') continue;
        const std::string part = path.substr(start, at - start);
        start = at + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    const bool unc = path.size() > 2 && (path[0] == '/' || path[0] == '\\') && (path[1] == '/' || path[1] == '\\');
    const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    const std::size_t root = unc ? 2 : drive ? 1 : 0;
    parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(std::min(root, parts.size())));
    return parts;
}

}  // namespace

std::vector<LocatedFile::Step> searchSteps(const std::string& asWritten, const std::string& referencingFile,
                                           const std::string& projectFolder) {
    // Paths are UTF-8 throughout, on every platform.
    const fs::path folder = fs::u8path(referencingFile).parent_path();
    const fs::path ownFolder = absoluteInRun(folder);
    const auto normalFolder = [](const fs::path& path) { return (path / "").lexically_normal(); };
    // The project folder is left out where it is the file's own folder, which comes next.
    const bool projectApart = !projectFolder.empty() && normalFolder(fs::u8path(projectFolder)) != normalFolder(ownFolder);
    std::vector<LocatedFile::Step> steps;
    // A mapped path goes through the steps in place of the path as written.
    std::string written = asWritten;
    const bool mapped = mapPath(written);
    // Places are told apart in their normal form: "./a.png" and "a.png" are one place.
    std::vector<fs::path> placesSeen;
    const auto add = [&](const fs::path& place, FoundBy foundBy) {
        fs::path normal = place.lexically_normal();
        if (std::find(placesSeen.begin(), placesSeen.end(), normal) != placesSeen.end()) return;
        placesSeen.push_back(std::move(normal));
        steps.push_back({place.u8string(), foundBy});
    };
    const bool absolute = isAbsolutePath(written);
    if (absolute) {
        add(fs::u8path(written), mapped ? FoundBy::Mapped : FoundBy::Written);
    } else {
        if (projectApart) add(fs::u8path(projectFolder) / fs::u8path(written), FoundBy::Project);
        add(folder / fs::u8path(written), FoundBy::SceneFolder);
    }
    // Re-rooted: the trailing parts, longest first, under the project folder, then under the
    // file's own. A relative path's whole self comes again only where its separators differ
    // from this system's.
    const std::vector<std::string> parts = partsAfterRoot(written);
    std::vector<fs::path> bases;
    if (projectApart) bases.push_back(fs::u8path(projectFolder));
    bases.push_back(folder);
    std::size_t reRooted = 0;
    for (const fs::path& base : bases) {
        for (std::size_t first = 0; first < parts.size() && reRooted < kMostReRootedPlaces; ++first, ++reRooted) {
            // Trailing parts climb out of no folder.
            if (parts[first] == "..") continue;
            fs::path place = base;
            for (std::size_t i = first; i < parts.size(); ++i) place /= fs::u8path(parts[i]);
            add(place, FoundBy::ReRooted);
        }
    }
    // By file name beside the file, then, but for a scene file, in the project's source images.
    if (!parts.empty()) {
        const std::string& name = parts.back();
        add(folder / fs::u8path(name), FoundBy::FileName);
        if (!projectFolder.empty() && !namesASceneFile(name)) {
            add(fs::u8path(projectFolder) / fs::u8path(sourceImagesRuleOf(projectFolder)) / fs::u8path(name), FoundBy::SourceImages);
        }
    }
    return steps;
}

namespace {

// Whether folder holds a regular file that pattern matches. Folders are listed once a run,
// on any thread, and their names kept sorted: many textures share one folder of tiles, and
// each pattern is tried only on the names that start with its prefix.
bool folderHoldsMatch(const fs::path& folder, const FileNamePattern& pattern) {
    static Mutex mutex;
    static unsigned long long listedInRun = 0;
    static std::map<std::string, std::vector<std::string>> listings;
    const Locked locked(mutex);
    if (listedInRun != runNumber()) {
        listings.clear();
        listedInRun = runNumber();
    }
    auto [listing, added] = listings.try_emplace(folder.u8string());
    if (added) {
        std::error_code error;
        for (fs::directory_iterator entries(folder, error); !error && entries != fs::directory_iterator(); entries.increment(error)) {
            std::error_code ignored;
            if (entries->is_regular_file(ignored)) listing->second.push_back(entries->path().filename().u8string());
        }
        std::sort(listing->second.begin(), listing->second.end());
    }
    const std::vector<std::string>& names = listing->second;
    const std::string& prefix = pattern.prefix();
    for (auto name = std::lower_bound(names.begin(), names.end(), prefix); name != names.end() && name->compare(0, prefix.size(), prefix) == 0; ++name) {
        if (pattern.matches(*name)) return true;
    }
    return false;
}

}  // namespace

LocatedFile locateFile(const std::string& expanded, const std::string& referencingFile,
                       const std::string& projectFolder, NameTokens tokens) {
    LocatedFile located;
    std::vector<LocatedFile::Step> steps = searchSteps(expanded, referencingFile, projectFolder);
    const std::size_t nameStart = expanded.find_last_of("/\\") + 1;
    std::optional<FileNamePattern> pattern;
    if (tokens == NameTokens::Matched && holdsToken(expanded)) {
        pattern = FileNamePattern::of(expanded.substr(nameStart));
        // Tokens are matched in the file name only: a folder holding one is not looked into.
        if (!pattern || holdsToken(expanded.substr(0, nameStart))) {
            located.checkable = false;
            if (!steps.empty()) located.path = steps.front().path;
            return located;
        }
    }
    for (LocatedFile::Step& step : steps) {
        std::error_code error;
        const fs::path place = fs::u8path(step.path);
        // A drive-letter or UNC path can name no file as written where this system has no
        // such root (drive letters on Linux).
        const bool asWritten = step.foundBy == FoundBy::Written || step.foundBy == FoundBy::Mapped;
        const bool here = !asWritten || place.has_root_directory();
        if (here && (pattern ? folderHoldsMatch(place.parent_path(), *pattern) : fs::exists(place, error))) {
            located.path = step.path;
            located.exists = true;
            located.foundBy = step.foundBy;
            located.searched.clear();
            return located;
        }
        if (located.path.empty()) located.path = step.path;
        located.searched.push_back(std::move(step.path));
    }
    return located;
}

}  // namespace host::files

namespace host {

void setDirectoryMappings(std::vector<DirectoryMapping> mappings) { files::directoryMappings() = std::move(mappings); }

void addDirectoryMapping(DirectoryMapping mapping) { files::directoryMappings().push_back(std::move(mapping)); }

void setProjectFolder(const std::string& folder) {
    std::error_code error;
    files::givenProjectFolder() =
        folder.empty() ? "" : std::filesystem::absolute(std::filesystem::u8path(folder), error).lexically_normal().u8string();
}

}  // namespace host
