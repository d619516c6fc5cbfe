/*
 * Supplies what a command does unless it overrides it: execute, undo and redo fail, and it is
 * neither undoable nor has a syntax. Messages go to the host's reporting, and setResult replaces
 * the one shared result text.
 */
#include <maya/MPxCommand.h>

#include "HostMessages.h"
#include "HostPlugins.h"

MPxCommand::~MPxCommand() = default;

MStatus MPxCommand::execute(const MArgList&) { return MStatus::kFailure; }

MStatus MPxCommand::undoIt() { return MStatus::kFailure; }

MStatus MPxCommand::redoIt() { return MStatus::kFailure; }

bool MPxCommand::isUndoable() const { return false; }

bool MPxCommand::hasSyntax() const { return false; }

void MPxCommand::displayError(const MString& message) {
    host::reportAsGiven(host::Severity::Error, message.asChar());
}

void MPxCommand::displayWarning(const MString& message) {
    host::reportAsGiven(host::Severity::Warning, message.asChar());
}

void MPxCommand::setResult(const MString& result) { host::setCommandResult(result.asChar()); }
