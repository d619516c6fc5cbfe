#pragma once
// The flags of the commands the ASCII reader parses (createNode, select, addAttr, setAttr,
// file), each with its short and long name and the number of values that follow it.

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace host::ma {

struct FlagSpec {
    const char* shortName;
    const char* longName;
    unsigned values;
};

// A command's flags, found by either name: statements of a large scene go through here
// millions of times, so the names are kept sorted and searched in place, with nothing made.
class FlagTable {
public:
    FlagTable(std::initializer_list<FlagSpec> flags) : flags_(flags) {
        for (const FlagSpec& flag : flags_) {
            byName_.emplace_back(flag.shortName, &flag);
            byName_.emplace_back(flag.longName, &flag);
        }
        std::sort(byName_.begin(), byName_.end());
    }
    const FlagSpec* find(std::string_view name) const {
        const auto found = std::lower_bound(byName_.begin(), byName_.end(), name,
                                            [](const auto& entry, std::string_view wanted) { return entry.first < wanted; });
        return found != byName_.end() && found->first == name ? found->second : nullptr;
    }

private:
    std::vector<FlagSpec> flags_;
    std::vector<std::pair<std::string_view, const FlagSpec*>> byName_;
};

extern const FlagTable kCreateNodeFlags;
extern const FlagTable kSelectFlags;
extern const FlagTable kAddAttrFlags;
extern const FlagTable kSetAttrFlags;
extern const FlagTable kFileFlags;

}  // namespace host::ma
