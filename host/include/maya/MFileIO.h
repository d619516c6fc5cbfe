#pragma once
// Scene files: opening one as the current scene, and the current scene's references.

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <vector>

class MFileIO {
public:
    // Reads the file with the reader registered for its extension and makes it the current
    // scene. On failure the current scene stays as it was and the reader's messages have
    // been reported.
    static MStatus open(const MString& fileName, const char* type = nullptr, bool force = false);

    // Replaces the contents of the array with the current scene's referenced file paths.
    static MStatus getReferences(MStringArray& references);
    // Replaces the contents of the array with the files the current scene's open read beside
    // the scene's own (each referenced file, at every depth, as found) and, for a reference
    // found nowhere, the first place it was looked for: the files whose change changes the scene.
    static MStatus getFilesLookedAt(MStringArray& files);
    // What became of the edits the current scene's file holds for its reference of that index
    // (in getReferences): applied, failed (they name nodes not loaded), and not applied
    // because the reference is not loaded. Fails for an index out of range.
    static MStatus getReferenceEdits(unsigned index, unsigned& applied, unsigned& failed, unsigned& unloaded);
    // The line (from 1) of each byte offset of a text scene file, for offsets in increasing
    // order read in one pass over the file's start; fails when the file cannot be read.
    static MStatus getLinesAt(const MString& fileName, const std::vector<unsigned long long>& offsets, std::vector<unsigned long long>& lines);
    // The current scene's references at every depth, in the order the open met them (each
    // one's own references after it), as arrays of one entry per reference: its path as
    // written, where it was found (empty when found nowhere or not looked for), its
    // namespace as written, the entry of the reference whose file holds it (-1 for one of
    // the scene's own file), and whether it is unloaded.
    static MStatus getReferenceTree(MStringArray& paths, MStringArray& foundPaths, MStringArray& namespaces, std::vector<int>& parents,
                                    std::vector<bool>& unloaded);
};
