// Where the host finds a file a scene names, as a plug-in asks through MFileObject: scenes
// written on other machines and systems, projects with their own source images folder.

#include "HostScene.h"
#include "MayaFiles.h"
#include "TestSupport.h"

#include <maya/MFileObject.h>
#include <maya/MString.h>

namespace {

using namespace testing_support;

// One row drives one search: its files are made in the scratch folder, a scene is made current,
// and a single MFileObject is asked about `written`. The last two members have defaults, so a
// plain row ends at `exists`. The initialiser is positional, so a row that sets `checkable` must
// give mappings first, if only as {}.
struct SearchCase {
    const char* label;
    std::vector<std::string> files;  // made empty, with their folders; a workspace.mel as given
    std::string workspace;           // workspace.mel's text in proj/, when not empty
    std::string scene;               // the scene the path is written in
    std::string written;
    // A result outside the scratch folder is given without ROOT, as "/elsewhere/rig.ma" is where
    // the search falls back to the path as written.
    std::string resolved;  // ROOT for the scratch folder
    bool exists;
    std::vector<host::DirectoryMapping> mappings = {};  // ROOT in a TO for the scratch folder
    // False where a token can't be matched against disk, in a folder name or of an unknown kind.
    // Such a row also expects `exists` to be false, though a file like lib/1001/k.png was made.
    bool checkable = true;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SearchCase; a failure then prints the label instead of the row's raw bytes.
void PrintTo(const SearchCase& row, std::ostream* out) { *out << row.label; }

class FileSearch : public ::testing::TestWithParam<SearchCase> {
protected:
    // The current scene and the mappings belong to the host, not to the fixture, so they would
    // carry over into the next test. This body runs before `folder` is destroyed.
    ~FileSearch() override {
        host::setCurrentScene(nullptr);
        host::setDirectoryMappings({});
    }
    ScratchFolder folder;
};

TEST_P(FileSearch, FindsTheFileWhereTheApplicationWould) {
    const SearchCase& row = GetParam();
    for (const std::string& file : row.files) writeFile(file, "");
    if (!row.workspace.empty()) writeFile("proj/workspace.mel", row.workspace);
    // The scene stays empty and is never saved: only its file path matters, as the place the
    // search starts from.
    auto scene = std::make_shared<host::Scene>();
    scene->setFile((folder.path() / row.scene).string());
    host::setCurrentScene(scene);
    // The row is const and the scratch folder's path is known only at run time, so ROOT is filled
    // in on a copy.
    std::vector<host::DirectoryMapping> mappings = row.mappings;
    for (host::DirectoryMapping& mapping : mappings) mapping.to = replaced(mapping.to, "ROOT", folder.path().string());
    host::setDirectoryMappings(mappings);
    MFileObject file;
    file.setRawFullName(MString(row.written.c_str()));
    // The comparison is made with ROOT put back for the scratch folder, whose real path a row
    // can't know.
    EXPECT_EQ(row.resolved, rootShown(file.resolvedFullName().asChar(), folder.path()));
    EXPECT_EQ(row.exists, file.exists());
    // Separate from existence: DriveLetterNowhere can be checked and is absent, while
    // UnknownTokenCannotBeChecked is neither found nor checkable.
    EXPECT_EQ(row.checkable, file.canBeChecked());
}

// Sets a rule for scenes only, so rows that use it alone rely on the default "sourceimages"
// folder; one row appends a sourceImages rule to replace that default.
const std::string kWorkspace = "//Maya 2024 Project Definition\nworkspace -fr \"scene\" \"scenes\";\n";

// Some rows plant a decoy that a wrong rule would find. In MappedOnlyAtABoundary, replacing
// "/mnt/a" inside "/mnt/ab/a.png" would give ROOT/xb/a.png, which exists. In LongestMappingWins
// the shorter mapping leads to wrong/assets/a.png, also there. Labels become test names, so they
// must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, FileSearch,
    ::testing::Values(
        SearchCase{"RelativeUnderTheProject", {"proj/sourceimages/wood.png"}, kWorkspace, "proj/scenes/s.ma",
                   "sourceimages/wood.png", "ROOT/proj/sourceimages/wood.png", true},
        SearchCase{"RelativeBesideTheScene", {"lib/tex/wood.png"}, "", "lib/s.ma", "tex/wood.png", "ROOT/lib/tex/wood.png", true},
        SearchCase{"AbsoluteOfAnotherMachineBesideTheScene", {"lib/sword.ma"}, "", "lib/s.ma",
                   "/Users/jo/Dropbox/PROJ/scenes/sword.ma", "ROOT/lib/sword.ma", true},
        SearchCase{"AbsoluteReRootedUnderTheProject", {"proj/scenes/S/sword.ma"}, kWorkspace, "proj/scenes/shot.ma",
                   "/Users/jo/Dropbox/PROJ//scenes/S/sword.ma", "ROOT/proj/scenes/S/sword.ma", true},
        SearchCase{"DriveLetterReRootedUnderTheProject", {"proj/images/albedo.jpg"}, kWorkspace, "proj/scenes/s.ma",
                   "C:/dev/glTF/images/albedo.jpg", "ROOT/proj/images/albedo.jpg", true},
        SearchCase{"ByNameInSourceImages", {"proj/sourceimages/albedo.jpg"}, kWorkspace, "proj/scenes/s.ma",
                   "C:/art/x/albedo.jpg", "ROOT/proj/sourceimages/albedo.jpg", true},
        SearchCase{"ByNameInTheProjectsOwnSourceImagesRule", {"proj/tex/albedo.jpg", "proj/sourceimages/other.jpg"},
                   kWorkspace + "workspace -fr \"sourceImages\" \"tex\";\n", "proj/scenes/s.ma", "S:/show/albedo.jpg",
                   "ROOT/proj/tex/albedo.jpg", true},
        SearchCase{"SceneFilesAreNotLookedForInSourceImages", {"proj/sourceimages/rig.ma"}, kWorkspace, "proj/scenes/s.ma",
                   "/elsewhere/rig.ma", "/elsewhere/rig.ma", false},
        SearchCase{"BackslashSeparators", {"lib/tex/wood.png"}, "", "lib/s.ma", "tex\\wood.png", "ROOT/lib/tex/wood.png", true},
        SearchCase{"UncReRooted", {"proj/assets/crate.ma"}, kWorkspace, "proj/scenes/s.ma", "\\\\server\\share\\assets\\crate.ma",
                   "ROOT/proj/assets/crate.ma", true},
        SearchCase{"DriveLetterMapped", {"mnt/show/tex/a.png"}, "", "lib/s.ma", "s:\\show\\tex\\a.png",
                   "ROOT/mnt/show/tex/a.png", true, {{"S:/show", "ROOT/mnt/show"}}},
        SearchCase{"LongestMappingWins", {"right/a.png", "wrong/assets/a.png"}, "", "lib/s.ma", "S:/show/assets/a.png",
                   "ROOT/right/a.png", true, {{"S:/show", "ROOT/wrong"}, {"S:/show/assets/", "ROOT/right"}}},
        SearchCase{"MappedOnlyAtABoundary", {"xb/a.png"}, "", "lib/s.ma", "/mnt/ab/a.png", "/mnt/ab/a.png", false,
                   {{"/mnt/a", "ROOT/x"}}},
        SearchCase{"UncMapped", {"mnt/show/a.png"}, "", "lib/s.ma", "//fs/show/a.png", "ROOT/mnt/show/a.png", true,
                   {{"\\\\fs\\show", "ROOT/mnt/show"}}},
        // A tokenised name is found where a step's folder holds a file it matches.
        SearchCase{"TilesReRootedUnderTheProject", {"proj/tex/m.1001.png"}, kWorkspace, "proj/scenes/s.ma",
                   "C:/art/tex/m.<UDIM>.png", "ROOT/proj/tex/m.<UDIM>.png", true},
        SearchCase{"FramesByNameInSourceImages", {"proj/sourceimages/f.0012.exr", "proj/scenes/f.exr"}, kWorkspace,
                   "proj/scenes/s.ma", "/Users/jo/f.####.exr", "ROOT/proj/sourceimages/f.####.exr", true},
        SearchCase{"TilesMappedAndMatchedBesideTheScene", {"lib/m.u1_v1.png"}, "", "lib/s.ma", "S:/show/m.<UVTILE>.png",
                   "ROOT/lib/m.<UVTILE>.png", true, {{"S:/show", "ROOT/mnt/show"}}},
        SearchCase{"TokenInAFolderCannotBeChecked", {"lib/1001/k.png"}, "", "lib/s.ma", "<UDIM>/k.png", "ROOT/lib/<UDIM>/k.png",
                   false, {}, false},
        SearchCase{"UnknownTokenCannotBeChecked", {"lib/e.x.png"}, "", "lib/s.ma", "e.<layer>.png", "ROOT/lib/e.<layer>.png",
                   false, {}, false},
        // Not found: the first place looked at, which for a drive letter is the path as written.
        SearchCase{"DriveLetterNowhere", {}, "", "lib/s.ma", "C:/dev/glTF/images/albedo.jpg", "C:/dev/glTF/images/albedo.jpg", false},
        SearchCase{"RelativeNowhere", {}, kWorkspace, "proj/scenes/s.ma", "sourceimages/none.png",
                   "ROOT/proj/sourceimages/none.png", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
