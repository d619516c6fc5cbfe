#pragma once
// The flags of the commands the ASCII reader parses (createNode, select, addAttr, setAttr,
// file), each with its short and long name and the number of values that follow it.

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace host::ma {

struct FlagSpec {
    const char* shortName;
    const char* longName;
    unsigned values;
};

// A command's flags, found by either name: statements of a large scene go through here
// millions of times, so the names are hashed into a table of their own, searched in place
// with nothing made.
class FlagTable {
public:
    FlagTable(std::initializer_list<FlagSpec> flags);
    const FlagSpec* find(std::string_view name) const {
        for (std::size_t slot = hashOf(name) & mask_;; slot = (slot + 1) & mask_) {
            const Entry& entry = slots_[slot];
            if (!entry.flag) return nullptr;
            if (entry.name == name) return entry.flag;
        }
    }

private:
    static std::size_t hashOf(std::string_view name) {
        std::size_t hash = name.size();
        for (const char c : name) hash = hash * 31 + static_cast<unsigned char>(c);
        return hash;
    }
    struct Entry {
        std::string_view name;
        const FlagSpec* flag = nullptr;
    };
    std::vector<FlagSpec> flags_;
    // Open addressing, at most a quarter full, so that a miss ends at once.
    std::vector<Entry> slots_;
    std::size_t mask_ = 0;
};

extern const FlagTable kCreateNodeFlags;
extern const FlagTable kSelectFlags;
extern const FlagTable kAddAttrFlags;
extern const FlagTable kSetAttrFlags;
extern const FlagTable kFileFlags;

}  // namespace host::ma
