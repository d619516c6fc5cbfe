#pragma once
// The flags of the commands the ASCII reader parses (createNode, select, addAttr, setAttr,
// file), each with its short and long name and the number of values that follow it.

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace host::ma {

struct FlagSpec {
    const char* shortName;
    const char* longName;
    unsigned values;
};

// A command's flags, found by either name in one lookup: statements of a large scene go
// through here millions of times.
class FlagTable {
public:
    FlagTable(std::initializer_list<FlagSpec> flags) : flags_(flags) {
        for (const FlagSpec& flag : flags_) {
            byName_.emplace(flag.shortName, &flag);
            byName_.emplace(flag.longName, &flag);
        }
    }
    const FlagSpec* find(const std::string& name) const {
        auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : found->second;
    }

private:
    std::vector<FlagSpec> flags_;
    std::unordered_map<std::string, const FlagSpec*> byName_;
};

extern const FlagTable kCreateNodeFlags;
extern const FlagTable kSelectFlags;
extern const FlagTable kAddAttrFlags;
extern const FlagTable kSetAttrFlags;
extern const FlagTable kFileFlags;

}  // namespace host::ma
