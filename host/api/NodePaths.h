#pragma once
// Naming a node by a path, both ways: how scene files name the nodes they refer to (a short
// name or a "|"-path, with a leading ':' for the root namespace; names without one are in the
// namespace of the file being read), and the shortest path that names a node.

#include "HostScene.h"

#include <string>

namespace host {

// The node written names in a file whose nodes get prefix; the last one created when
// several match, kNoNode when none does.
std::size_t resolveNodePath(const Scene& scene, const std::string& prefix, const std::string& written);

// The shortest "|"-separated path, read upward from the DAG node (name, parent|name, ...),
// that names it and no other DAG node; "|" and the full path where no upward path does.
// Worked out for all nodes of a name at once, the first time one of them is asked for, and
// kept with the scene, so the scene must be complete by then.
const std::string& partialPathName(const Scene& scene, std::size_t index);

}  // namespace host
