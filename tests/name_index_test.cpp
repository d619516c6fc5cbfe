// The scene's index of nodes by name, on its own: first nodes by name through growth and
// probing, and the chains of nodes that share a name.

#include "NameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::NameIndex;

struct IndexedNames {
    std::vector<std::string> names;
    NameIndex index;

    void add(const std::string& name) {
        names.push_back(name);
        index.add(name, [this](std::size_t at) -> const std::string& { return names[at]; });
    }
    std::size_t first(const std::string& name) const {
        return index.first(name, [this](std::size_t at) -> const std::string& { return names[at]; });
    }
    // Every index of the name, first to last, then last to first.
    std::vector<std::size_t> chain(const std::string& name) const {
        std::vector<std::size_t> found;
        for (std::size_t at = first(name); at != NameIndex::kNone; at = index.next(at)) found.push_back(at);
        if (found.empty()) return found;
        std::vector<std::size_t> back;
        for (std::size_t at = index.lastAfter(found.front()); at != NameIndex::kNone; at = index.previous(at)) back.push_back(at);
        EXPECT_EQ(std::vector<std::size_t>(found.rbegin(), found.rend()), back) << name;
        return found;
    }
};

TEST(NameIndex, ChainsTheIndexesOfEachNameInOrder) {
    IndexedNames indexed;
    for (const char* name : {"a", "b", "a", "c", "a", "b", ""}) indexed.add(name);
    const struct {
        const char* name;
        std::vector<std::size_t> chain;
    } cases[] = {{"a", {0, 2, 4}}, {"b", {1, 5}}, {"c", {3}}, {"", {6}}, {"d", {}}, {"A", {}}};
    for (const auto& row : cases) EXPECT_EQ(row.chain, indexed.chain(row.name)) << row.name;
    EXPECT_TRUE(indexed.index.isAlone(3));
    EXPECT_FALSE(indexed.index.isAlone(0));
    EXPECT_FALSE(indexed.index.isAlone(4));
    EXPECT_EQ(NameIndex::kNone, IndexedNames().first("a"));
}

// Through many growths, with names that differ in one byte and so crowd the same slots, every
// name still finds its first index and every chain its members.
TEST(NameIndex, KeepsEveryNameThroughGrowth) {
    IndexedNames indexed;
    constexpr std::size_t kNames = 50000;
    for (std::size_t i = 0; i < kNames; ++i) indexed.add("node" + std::to_string(i));
    for (std::size_t i = 0; i < kNames; i += 7) indexed.add("node" + std::to_string(i));
    for (std::size_t i = 0; i < kNames; ++i) {
        const std::vector<std::size_t> chain = indexed.chain("node" + std::to_string(i));
        ASSERT_EQ(i % 7 == 0 ? 2u : 1u, chain.size()) << i;
        EXPECT_EQ(i, chain.front());
        if (i % 7 == 0) {
            EXPECT_EQ(kNames + i / 7, chain.back());
        }
    }
    EXPECT_EQ(NameIndex::kNone, indexed.first("node" + std::to_string(kNames)));
    EXPECT_EQ(kNames + (kNames + 6) / 7, indexed.index.size());
}

}  // namespace
