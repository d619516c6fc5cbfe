/*
 * Gives a status its truth value and its text, where a description comes before the generic word,
 * and prints it through the host's message sink.
 */
#include <maya/MStatus.h>

#include "HostMessages.h"

MStatus::MStatus(StatusCode code) : code_(code) {}

MStatus::operator bool() const { return code_ == kSuccess; }

MString MStatus::errorString() const {
    if (!description_.empty()) return MString(description_.c_str());
    return MString(code_ == kSuccess ? "success" : "failure");
}

void MStatus::perror(const MString& prefix) const {
    host::reportAsGiven(host::Severity::Error, std::string(prefix.asChar()) + ": " + errorString().asChar());
}
