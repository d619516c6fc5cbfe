#pragma once
// Base class of plug-in commands. The host creates one object per run through the
// creator registered for the command name, calls execute, and deletes the object.

#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MPxCommand {
public:
    MPxCommand() = default;
    MPxCommand(const MPxCommand&) = delete;
    MPxCommand& operator=(const MPxCommand&) = delete;

    virtual ~MPxCommand();
    virtual MStatus execute(const MArgList& arguments);
    virtual MStatus undoIt();
    virtual MStatus redoIt();
    virtual bool isUndoable() const;
    virtual bool hasSyntax() const;

    // Shows the message to the user as an error, exactly as given.
    static void displayError(const MString& message);
    // Shows the message to the user as a warning, exactly as given.
    static void displayWarning(const MString& message);
    // What the command gives back to whoever ran it; empty unless set during the run.
    static void setResult(const MString& result);
};
