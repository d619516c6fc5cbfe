/*
 * Lets the host make failed statuses that carry a description, and read that description back as
 * text.
 */
#include "HostStatus.h"

#include <utility>

// The host's side of a status: the description it carries.
struct StatusAccess {
    static MStatus failure(std::string description) {
        MStatus status(MStatus::kFailure);
        status.description_ = std::move(description);
        return status;
    }
    static const std::string& description(const MStatus& status) { return status.description_; }
};

namespace host {

MStatus failedStatus(std::string description) { return StatusAccess::failure(std::move(description)); }

std::string describe(const MStatus& status) {
    const std::string& text = StatusAccess::description(status);
    // A description wins whatever the code is; the generic word is used only when there is none,
    // so the result is never empty.
    if (!text.empty()) return text;
    return status ? "success" : "failure";
}

}  // namespace host
