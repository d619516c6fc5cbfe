#pragma once
// Statuses as the host makes and reads them: a failure that carries its description.

#include <maya/MStatus.h>

#include <string>

namespace host {

// A failing status whose description is description.
MStatus failedStatus(std::string description);
// The description a failing status carries.
std::string describe(const MStatus& status);

}  // namespace host
