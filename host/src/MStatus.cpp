#include <maya/MStatus.h>

#include "HostMessages.h"

MStatus::MStatus(StatusCode code) : code_(code) {}

MStatus::StatusCode MStatus::statusCode() const { return code_; }

bool MStatus::operator==(StatusCode code) const { return code_ == code; }

bool MStatus::operator!=(StatusCode code) const { return code_ != code; }

MStatus::operator bool() const { return code_ == kSuccess; }

void MStatus::perror(const MString& prefix) const {
    std::string description = description_;
    if (description.empty()) description = code_ == kSuccess ? "success" : "failure";
    host::report(host::Severity::Error, std::string(prefix.asChar()) + ": " + description);
}
