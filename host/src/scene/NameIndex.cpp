/*
 * Maps names to indexes with a hash table, and links the indexes that share a name into a chain.
 * Slots keep hashes, not names.
 */
#include "NameIndex.h"

#include <algorithm>

namespace host {

std::uint32_t NameIndex::hashOf(const std::string& name) {
    // Folded to the 32 bits a slot keeps.
    const std::uint64_t hash = std::hash<std::string>{}(name);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

void NameIndex::growForOneMore() {
    // Keeps the table at most three quarters full: 64 slots take 48 names, and the 49th doubles
    // them.
    if ((namesUsed_ + 1) * 4 <= slots_.size() * 3) return;
    std::vector<std::uint64_t> old(std::max<std::size_t>(64, slots_.size() * 2), 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        // The upper half of a slot is its hash, so no name is read again.
        std::size_t at = (slot >> 32) & mask;
        while (slots_[at] != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

// The first entry's previous_ holds the chain's last, so appending needs no walk. Adding 9 to 2, 5
// sets previous_[2] to 9.
void NameIndex::chain(std::uint32_t first, std::uint32_t index) {
    const std::uint32_t last = previous_[first];
    next_[last] = index;
    previous_[index] = last;
    previous_[first] = index;
}

std::size_t NameIndex::next(std::size_t index) const {
    const std::uint32_t next = next_.at(index);
    return next == kNoIndex ? kNone : next;
}

std::size_t NameIndex::previous(std::size_t index) const {
    const std::uint32_t previous = previous_.at(index);
    // For the first entry this is the chain's last, which is not smaller, so the walk back ends.
    return previous < index ? previous : kNone;
}

std::size_t NameIndex::memoryBytes() const {
    return slots_.capacity() * sizeof(std::uint64_t) + (next_.capacity() + previous_.capacity()) * sizeof(std::uint32_t);
}

}  // namespace host
