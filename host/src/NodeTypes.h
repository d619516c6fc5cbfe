#pragma once
// The host's one table of node types: each type's code and its static attributes.

#include "HostScene.h"

namespace host {

// Gives node the static attributes of its type, with their defaults.
void addStaticAttributes(Node& node);

}  // namespace host
