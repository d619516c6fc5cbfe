#pragma once
// A file path as the host resolves it: variables expanded, and a relative path looked for
// against the project folder and the current scene's folder.

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

class MFileObject {
public:
    // Sets the path as written, for example a scene's texture file name.
    MStatus setRawFullName(const MString& fullName);
    MString rawFullName() const;
    // Resolves the path as the scene file at sceneFile names it (its folder, its project)
    // rather than as the current scene does: for a scene known from an earlier run and not
    // opened in this one. Empty for the current scene again.
    MStatus setSceneFile(const MString& sceneFile);

    // The absolute path the host would open: the first place the file exists, or the first
    // place looked at when it exists nowhere. Empty when the path is empty or too long.
    MString resolvedFullName() const;
    // Whether the file exists at resolvedFullName(). A tile or frame token in the file name
    // (<UDIM>, <UVTILE>, <f>, a run of '#'; case ignored) stands for the files it matches
    // with numbers in its place: such a path exists where its folder holds one.
    bool exists() const;
    // False when whether the file exists cannot be told: a token in a folder's name, or a
    // "<...>" token that is none of those.
    bool canBeChecked() const;
    // How the file was found: "written", "mapped", "project", "scene-folder", "re-rooted",
    // "file-name" or "source-images"; empty when it exists nowhere.
    MString foundBy() const;
    // Every place looked at, in order, when the file exists nowhere; empty otherwise.
    MStringArray searchedPaths() const;

private:
    // Looks the path up once; setRawFullName forgets what was found.
    void locate() const;

    MString raw_;
    MString sceneFile_;
    mutable bool located_ = false;
    mutable MString resolved_;
    mutable bool exists_ = false;
    mutable bool checkable_ = true;
    mutable MString foundBy_;
    mutable MStringArray searched_;
};
