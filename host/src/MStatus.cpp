/*
 * A status is true only for kSuccess.
 */
#include <maya/MStatus.h>

#include "HostMessages.h"

MStatus::MStatus(StatusCode code) : code_(code) {}

MStatus::operator bool() const { return code_ == kSuccess; }

void MStatus::perror(const MString& prefix) const {
    std::string description = description_;
    // Without a description of its own, the status is worded from its code; even success is
    // reported with Error severity.
    if (description.empty()) description = code_ == kSuccess ? "success" : "failure";
    host::reportAsGiven(host::Severity::Error, std::string(prefix.asChar()) + ": " + description);
}
