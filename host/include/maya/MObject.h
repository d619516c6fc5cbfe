#pragma once
// A handle to something the host owns: a dependency node of a scene, or a loaded plug-in.
// A node handle keeps its scene alive, so it stays valid after another scene is opened.

#include <cstddef>
#include <memory>

namespace host {
class Scene;
struct PluginRecord;
}
struct HostAccess;

class MObject {
public:
    // The host's numeric code for a node type.
    using TypeCode = int;

    MObject() = default;

    // The node's type code; 0 for a null handle or a plug-in handle.
    TypeCode apiType() const;

private:
    friend struct HostAccess;
    std::shared_ptr<const host::Scene> scene_;
    std::size_t node_ = 0;
    host::PluginRecord* plugin_ = nullptr;
};
