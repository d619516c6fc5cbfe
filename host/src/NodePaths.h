#pragma once
// How scene files name the nodes they refer to: a short name or a "|"-path, with a leading
// ':' for the root namespace; names without one are in the namespace of the file being read.

#include "HostScene.h"

#include <string>

namespace host {

// The node written names in a file whose nodes get prefix; the last one created when
// several match, kNoNode when none does.
std::size_t resolveNodePath(const Scene& scene, const std::string& prefix, const std::string& written);

}  // namespace host
