#include "ReferenceEdits.h"

#include "HostScene.h"
#include "ReadProblems.h"
#include "StringEscapes.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace host::files {
namespace {

// The edit kinds, and the fields each has after its kind: kind 5 has a sub-kind, then a
// reference node and three fields (five for sub-kind 0); kind 7 has a name, a target, and two
// counted lists of strings.
struct EditKind {
    std::uint32_t kind;
    std::size_t fields;
};
constexpr EditKind kEditKinds[] = {
    {0, 3},  // parent: child, new parent, flags
    {1, 4},  // addAttr: node, long name, short name, flags
    {2, 3},  // setAttr: node, attribute, the rest of the statement
    {3, 3},  // connectAttr: source, destination, flags
    {4, 3},  // deleteAttr: node, attribute, ""
    {5, 0},  // a connection through a placeholder
    {7, 0},  // a named edit
    {8, 2},  // lock: node, attribute
    {9, 2},  // unlock: node, attribute
};
constexpr std::uint32_t kParent = 0, kAddAttr = 1, kSetAttr = 2, kDeleteAttr = 4, kPlaceholder = 5, kNamed = 7;

const EditKind* editKind(std::uint32_t kind) {
    for (const EditKind& entry : kEditKinds) {
        if (entry.kind == kind) return &entry;
    }
    return nullptr;
}

}  // namespace

bool TokenFields::text(std::string& out) {
    if (next_ == tokens_.size()) return false;
    out = tokens_[next_++];
    return true;
}

bool TokenFields::number(std::uint32_t& out) {
    if (next_ == tokens_.size()) return false;
    const std::string& token = tokens_[next_];
    if (token.empty() || token.size() > 9 || !std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    out = static_cast<std::uint32_t>(std::stoul(token));
    ++next_;
    return true;
}

bool ByteFields::text(std::string& out) {
    const void* end = next_ < size_ ? std::memchr(data_ + next_, '\0', size_ - next_) : nullptr;
    if (!end) return false;
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - (data_ + next_));
    out.assign(data_ + next_, length);
    next_ += length + 1;
    return true;
}

bool ByteFields::number(std::uint32_t& out) {
    if (size_ - next_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) out = (out << 8) | static_cast<unsigned char>(data_[next_++]);
    return true;
}

EditValueProblem readEditValue(EditFields& fields, bool listsCounted, std::size_t mostEdits, std::vector<ReferenceEdit>& edits) {
    edits.clear();
    EditValueProblem::Kind budget = EditValueProblem::Malformed;
    std::size_t fieldCount = 0;
    const std::string tooManyFields = "it holds more than " + std::to_string(kMostFieldsPerValue) + " fields";
    std::string root;
    if (!fields.text(root)) return {EditValueProblem::Malformed, "it has no root"};
    const auto readEdit = [&](const std::string& group) -> std::string {
        ReferenceEdit edit;
        if (!fields.number(edit.kind)) return "group \"" + group + "\" ends before its count of edits";
        const EditKind* kind = editKind(edit.kind);
        if (!kind) return "unknown edit kind " + std::to_string(edit.kind);
        std::size_t count = kind->fields;
        if (edit.kind == kPlaceholder) {
            if (!fields.number(edit.subKind)) return "an edit of kind 5 has no sub-kind";
            count = edit.subKind == 0 ? 6 : 4;
        }
        std::size_t bytes = 0;
        const auto take = [&](std::size_t many) {
            for (std::size_t i = 0; i < many; ++i) {
                if (++fieldCount > kMostFieldsPerValue) return false;
                edit.fields.emplace_back();
                if (!fields.text(edit.fields.back())) return false;
                bytes += edit.fields.back().size();
            }
            return true;
        };
        if (edit.kind == kNamed) {
            // A name, a target, then two lists, each its length and its strings.
            if (!take(2)) return "the value ends inside an edit";
            for (int list = 0; list < 2; ++list) {
                std::uint32_t length = 0;
                if (!fields.number(length)) return "a named edit lacks the length of a list";
                if (!take(length)) return fieldCount > kMostFieldsPerValue ? tooManyFields : "the value ends inside an edit";
            }
        } else if (!take(count)) {
            return fieldCount > kMostFieldsPerValue ? tooManyFields : "the value ends inside an edit";
        }
        if (bytes > kMostEditBytes) {
            budget = EditValueProblem::EditTooLong;
            return "an edit is too long";
        }
        edits.push_back(std::move(edit));
        return "";
    };
    const auto readGroup = [&]() -> std::string {
        std::string name;
        std::uint32_t count = 0;
        if (!fields.text(name)) return "a group has no name";
        if (!fields.number(count)) return "group \"" + name + "\" has no count of edits";
        for (std::uint32_t i = 0; i < count; ++i) {
            if (edits.size() == mostEdits) {
                budget = EditValueProblem::TooManyEdits;
                return "it holds too many edits";
            }
            if (std::string problem = readEdit(name); !problem.empty()) return problem;
        }
        return "";
    };
    std::string problem;
    if (listsCounted) {
        // The edits not applied when the file was saved, then those applied: both apply.
        for (int list = 0; list < 2 && problem.empty(); ++list) {
            std::uint32_t groups = 0;
            if (!fields.number(groups)) problem = "it lacks the length of a list";
            for (std::uint32_t i = 0; i < groups && problem.empty(); ++i) problem = readGroup();
        }
        if (problem.empty() && !fields.atEnd()) problem = "bytes follow its end";
    } else {
        while (problem.empty() && !fields.atEnd()) problem = readGroup();
    }
    if (problem.empty()) return {};
    edits.clear();
    return {budget, problem};
}

namespace {

// The words and quoted strings of a statement's text kept in an edit (" -type \"string\" \"a\""),
// read as the statement reader reads them.
struct EditWord {
    std::string text;
    bool quoted = false;
};

std::vector<EditWord> wordsOf(const std::string& text) {
    std::vector<EditWord> words;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r') {
            ++i;
        } else if (text[i] == '"') {
            EditWord word{"", true};
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    appendEscape(word.text, text[++i]);
                } else {
                    word.text += text[i];
                }
            }
            ++i;
            words.push_back(std::move(word));
        } else {
            const std::size_t end = text.find_first_of(" \t\n\r\"", i);
            words.push_back({text.substr(i, end == std::string::npos ? std::string::npos : end - i), false});
            i = end == std::string::npos ? text.size() : end;
        }
    }
    return words;
}

// Whether the words set a "-type" (or "-dt") of "string".
bool typedString(const std::vector<EditWord>& words, const char* flag) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (!words[i].quoted && words[i].text == flag && words[i + 1].text == "string") return true;
    }
    return false;
}

// Finds the node an edit names, as the application would: the names get the namespaces of
// the file that holds the edit; a DAG path is followed from the world, part by part; else
// the nodes of its last part's name are taken, the one whose path ends most like it first.
// Looked up through indexes built once, so that a value of many edits on many nodes of one
// name stays linear.
class EditTargets {
public:
    explicit EditTargets(Scene& scene) : scene_(scene), moved_(scene.nodeCount(), false) {
        for (std::size_t node = 0; node < scene.nodeCount(); ++node) {
            if (scene.isDagNode(node)) children_[key(scene.node(node).parent, scene.node(node).name)].nodes.push_back(node);
        }
    }

    // The node written (a name, a path, or a plug of either), or kNoNode. A child a parent
    // edit moves is taken among the nodes of that path no earlier parent edit moved.
    std::size_t find(const std::string& written, const std::string& prefix, bool childOfParentEdit) {
        const std::size_t lastBar = written.rfind('|');
        const std::size_t plug = written.find('.', lastBar == std::string::npos ? 0 : lastBar);
        const std::string name = written.substr(0, plug);
        std::vector<std::string> parts;
        for (std::size_t start = 0; start <= name.size();) {
            const std::size_t bar = std::min(name.find('|', start), name.size());
            if (bar > start) parts.push_back(prefixed(name.substr(start, bar - start), prefix));
            start = bar + 1;
        }
        if (parts.empty()) return kNoNode;
        if (lastBar == std::string::npos) return scene_.findNode(parts.back());
        std::size_t parent = kNoNode;
        for (std::size_t i = 0; i < parts.size() && parent != kNotFound; ++i) {
            parent = child(parent, parts[i], childOfParentEdit && i + 1 == parts.size());
        }
        return parent != kNotFound ? parent : byLastPart(parts, childOfParentEdit);
    }

    // Puts node under parent (kNoNode: the world); false when that would make a cycle.
    bool move(std::size_t node, std::size_t parent) {
        for (std::size_t above = parent; above != kNoNode; above = scene_.node(above).parent) {
            if (above == node) return false;
        }
        scene_.node(node).parent = parent;
        moved_[node] = true;
        children_[key(parent, scene_.node(node).name)].nodes.push_back(node);
        scene_.partialPaths().clear();
        return true;
    }

private:
    static constexpr std::size_t kNotFound = kNoNode - 1;
    // The most nodes of one name compared with a path that matched no node exactly.
    static constexpr std::size_t kMostCandidates = 64;

    struct Children {
        std::vector<std::size_t> nodes;  // in creation order, then as moved in
        std::size_t first = 0;           // those before it moved away
    };

    static std::string prefixed(const std::string& part, const std::string& prefix) {
        // A leading ':' names the root namespace: no file's namespaces go in front.
        return !part.empty() && part[0] == ':' ? part.substr(1) : prefix + part;
    }

    static std::string key(std::size_t parent, const std::string& name) { return std::to_string(parent) + '|' + name; }

    std::size_t child(std::size_t parent, const std::string& name, bool unmovedFirst) {
        const auto found = children_.find(key(parent, name));
        if (found == children_.end()) return kNotFound;
        Children& children = found->second;
        const auto stillThere = [&](std::size_t node) { return scene_.node(node).parent == parent; };
        while (children.first < children.nodes.size() && !stillThere(children.nodes[children.first])) ++children.first;
        if (children.first == children.nodes.size()) return kNotFound;
        if (unmovedFirst) {
            for (std::size_t at = children.first; at < children.nodes.size() && at < children.first + kMostCandidates; ++at) {
                const std::size_t node = children.nodes[at];
                if (stillThere(node) && !moved_[node]) return node;
            }
        }
        return children.nodes[children.first];
    }

    std::size_t byLastPart(const std::vector<std::string>& parts, bool unmovedFirst) {
        std::size_t best = kNoNode;
        std::size_t bestTail = 0;
        bool bestMoved = true;
        std::size_t seen = 0;
        // Newest first: on a tie the one made earlier wins.
        for (std::size_t node = scene_.lastNamed(parts.back()); node != kNoNode && seen < kMostCandidates;
             node = scene_.previousNamed(node), ++seen) {
            std::size_t tail = 0;
            for (std::size_t above = node; above != kNoNode && tail < parts.size() &&
                                           scene_.node(above).name == parts[parts.size() - 1 - tail];
                 above = scene_.node(above).parent) {
                ++tail;
            }
            const bool isMoved = unmovedFirst && moved_[node];
            if (best == kNoNode || (bestMoved && !isMoved) || (isMoved == bestMoved && tail >= bestTail)) {
                best = node;
                bestTail = tail;
                bestMoved = isMoved;
            }
        }
        return best;
    }

    Scene& scene_;
    std::vector<bool> moved_;
    std::unordered_map<std::string, Children> children_;
};

// Applies one edit; false when a node it names is not loaded.
bool applyEdit(Scene& scene, EditTargets& targets, const ReferenceEdit& edit, const std::string& prefix) {
    if (edit.kind != kParent && edit.kind != kAddAttr && edit.kind != kSetAttr && edit.kind != kDeleteAttr) return true;
    const std::size_t node = targets.find(edit.fields[0], prefix, edit.kind == kParent);
    if (node == kNoNode) return false;
    Node& target = scene.node(node);
    if (edit.kind == kParent) {
        const std::vector<EditWord> flags = wordsOf(edit.fields[2]);
        const auto flagged = [&](const char* flag) {
            return std::any_of(flags.begin(), flags.end(), [&](const EditWord& word) { return !word.quoted && word.text == flag; });
        };
        // A further parent (-add) makes an instance: one more path to the same node, which the
        // scene's single parents do not hold.
        if (flagged("-add")) return true;
        const bool toWorld = flagged("-w") || edit.fields[1].empty();
        const std::size_t parent = toWorld ? kNoNode : targets.find(edit.fields[1], prefix, false);
        if (parent == kNoNode && !toWorld) return false;
        targets.move(node, parent);
        return true;
    }
    if (edit.kind == kAddAttr) {
        if (typedString(wordsOf(edit.fields[3]), "-dt")) target.addAttribute(edit.fields[1], edit.fields[2], AttributeKind::String);
        return true;
    }
    Attribute* attribute = target.findAttribute(edit.fields[1]);
    if (!attribute) return true;  // an attribute the scene does not keep
    if (edit.kind == kDeleteAttr) {
        if (attribute->kind == AttributeKind::String) target.removeAttribute(edit.fields[1]);
        return true;
    }
    const std::vector<EditWord> words = wordsOf(edit.fields[2]);
    if (attribute->kind == AttributeKind::String) {
        if (typedString(words, "-type") && words.back().quoted) attribute->text = words.back().text;
    } else if (!words.empty() && !words.back().quoted) {
        const std::string& value = words.back().text;
        if (value == "1" || value == "yes" || value == "on" || value == "true") attribute->flag = true;
        if (value == "0" || value == "no" || value == "off" || value == "false") attribute->flag = false;
    }
    return true;
}

}  // namespace

std::vector<EditCounts> applyReferenceEdits(Scene& scene, const std::vector<ReferenceEditValue>& values, Diagnostics& out) {
    std::vector<EditCounts> counts(values.size());
    if (values.empty()) return counts;
    // The deepest files' values first, so that the opened scene's edits win.
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a].depth > values[b].depth; });
    EditTargets targets(scene);
    for (const std::size_t index : order) {
        const ReferenceEditValue& value = values[index];
        EditCounts& count = counts[index];
        if (value.unloaded) {
            count.unloaded = value.edits.size();
            continue;
        }
        for (const ReferenceEdit& edit : value.edits) {
            if (applyEdit(scene, targets, edit, value.prefix)) {
                ++count.applied;
            } else {
                ++count.failed;
            }
        }
        if (count.failed > 0) {
            out.push_back({Severity::Warning, ReadProblem::EditsFailed, value.place,
                           {std::to_string(count.failed), "\"" + value.holder + "\""}, {}});
        }
    }
    return counts;
}

}  // namespace host::files
