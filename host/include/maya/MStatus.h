#pragma once
// The outcome of a host operation: a code (0 success, 1 failure) and, on failure,
// the host's own description of what went wrong.

#include <maya/MString.h>

#include <string>

struct StatusAccess;

class MStatus {
public:
    enum StatusCode { kSuccess = 0, kFailure = 1 };

    MStatus() = default;
    MStatus(StatusCode code);

    // True on success.
    explicit operator bool() const;

    // The host's description of the outcome: what went wrong, or "success" / "failure"
    // when the host gave none.
    MString errorString() const;

    // Reports "PREFIX: " + errorString() through the host's error channel.
    void perror(const MString& prefix) const;

private:
    friend struct StatusAccess;
    StatusCode code_ = kSuccess;
    std::string description_;
};
