#pragma once
// Reference edits as both writers take them: each group names the reference node whose file
// holds the edited nodes, and each edit is its words, numbers (kinds, sub-kinds, the lengths
// of a named edit's lists) as decimal digits and every other field as it is.

#include <string>
#include <vector>

namespace scenewriter {

struct ReferenceEditGroup {
    std::string referenceNode;
    std::vector<std::vector<std::string>> edits;
};

// Whether an edit's word is a number: decimal digits only.
bool isEditNumber(const std::string& word);

}  // namespace scenewriter
