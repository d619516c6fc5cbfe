#pragma once
// The nodes of a scene by name: the first node of each name found by open addressing, and
// every node of one name chained in creation order. It keeps no names of its own: each call
// that compares names is given nameOf, which gives the name of an index it holds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

class NameIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The most indexes it holds: 2^32 - 2.
    static constexpr std::size_t kMostIndexes = 0xfffffffeu;

    // Files the next index (the count so far) under name; nameOf gives the name of any
    // index already filed.
    template <typename NameOf>
    void add(const std::string& name, const NameOf& nameOf) {
        add(name, hashOf(name), nameOf);
    }
    // The same, with name's hash from hashFor, whose slot was asked for meanwhile.
    template <typename NameOf>
    void add(const std::string& name, std::uint32_t hash, const NameOf& nameOf);
    // name's hash, and its slot's memory asked for: in a large scene a slot is a miss of
    // every cache, which a caller that adds later does not wait for.
    std::uint32_t hashFor(const std::string& name) const {
        const std::uint32_t hash = hashOf(name);
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
        return hash;
    }

    // The first index filed under name, or kNone.
    template <typename NameOf>
    std::size_t first(const std::string& name, const NameOf& nameOf) const;
    // The index filed under the same name after index, or kNone at the last.
    std::size_t next(std::size_t index) const;
    // The index filed under the same name before index, or kNone at the first.
    std::size_t previous(std::size_t index) const;
    // The last index of the name whose first index is first.
    std::size_t lastAfter(std::size_t first) const { return previous_[first]; }
    // Whether no other index shares index's name.
    bool isAlone(std::size_t index) const { return next_.at(index) == kNoIndex && previous_[index] == index; }

    std::size_t size() const { return next_.size(); }
    // The bytes it holds.
    std::size_t memoryBytes() const;

private:
    static constexpr std::uint32_t kNoIndex = 0xffffffffu;
    static std::uint32_t hashOf(const std::string& name);
    // Makes room for one more name: at most three slots in four are used, so that a look-up
    // ends after a few.
    void growForOneMore();
    // The slot holding the first index of name, or the empty slot where it would go.
    template <typename NameOf>
    std::size_t slotOf(const std::string& name, std::uint32_t hash, const NameOf& nameOf) const;
    // Chains index, the newest, after the first index of its name.
    void chain(std::uint32_t first, std::uint32_t index);

    // A slot holds the name's hash in its high half and the first index + 1 in its low half;
    // 0 is empty.
    std::vector<std::uint64_t> slots_;
    std::size_t namesUsed_ = 0;
    // next_ is kNoIndex at the last of a name; the first's previous_ is the last, which no
    // later index's previous_ can be.
    std::vector<std::uint32_t> next_;
    std::vector<std::uint32_t> previous_;
};

template <typename NameOf>
std::size_t NameIndex::slotOf(const std::string& name, std::uint32_t hash, const NameOf& nameOf) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = slots_[at];
        if (slot == 0) return at;
        if ((slot >> 32) == hash && nameOf(static_cast<std::size_t>((slot & kNoIndex) - 1)) == name) return at;
    }
}

template <typename NameOf>
void NameIndex::add(const std::string& name, std::uint32_t hash, const NameOf& nameOf) {
    const auto index = static_cast<std::uint32_t>(next_.size());
    next_.push_back(kNoIndex);
    previous_.push_back(index);
    growForOneMore();
    std::uint64_t& slot = slots_[slotOf(name, hash, nameOf)];
    if (slot == 0) {
        slot = (std::uint64_t(hash) << 32) | (std::uint64_t(index) + 1);
        ++namesUsed_;
    } else {
        chain(static_cast<std::uint32_t>((slot & kNoIndex) - 1), index);
    }
}

template <typename NameOf>
std::size_t NameIndex::first(const std::string& name, const NameOf& nameOf) const {
    if (slots_.empty()) return kNone;
    const std::uint64_t slot = slots_[slotOf(name, hashOf(name), nameOf)];
    return slot == 0 ? kNone : static_cast<std::size_t>((slot & kNoIndex) - 1);
}

}  // namespace host
