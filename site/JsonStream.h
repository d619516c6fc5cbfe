#pragma once
// One JSON document written piece by piece, laid out byte for byte as nlohmann's dump(2)
// lays out the whole document, so that a report of any size is never held whole.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace telvorin {

using Json = nlohmann::ordered_json;
// A document read back: its objects are maps, which the readers need no order of, and which,
// unlike the ordered ones, are built without copying each member as the object grows.
using ReadJson = nlohmann::json;

// An object of the members given in order as key, value, key, value...: nlohmann's initializer
// lists make an array of each member first, which takes twice as long as this. Its members are
// held in a vector whose growth copies every value held (their keys are const, so they are not
// moved): room for all of them is made first.
inline void addMembers(Json&) {}
template <typename Value, typename... Rest>
void addMembers(Json& object, const char* key, Value&& value, Rest&&... rest) {
    object[key] = std::forward<Value>(value);
    addMembers(object, std::forward<Rest>(rest)...);
}
template <typename... Members>
Json objectOf(Members&&... members) {
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(sizeof...(Members) / 2);
    addMembers(object, std::forward<Members>(members)...);
    return object;
}

// A value as written in the document: indented by two spaces, bytes that are not valid
// UTF-8 written as U+FFFD.
std::string dumpJson(const Json& value);

class JsonStream {
public:
    // Every piece of the document goes to out, in order.
    explicit JsonStream(std::function<void(const std::string&)> out);
    // One value that stands inside depth open objects or arrays of another document, laid
    // out as it is there: a value made apart, for that document's formatted.
    JsonStream(std::function<void(const std::string&)> out, std::size_t depth);

    // Opens an object or array: the document itself, an element of the open array, or with
    // key a member of the open object.
    void beginObject(const char* key = nullptr);
    void beginArray(const char* key = nullptr);
    // Closes the innermost object or array; closing the document ends it with a line feed.
    void end();
    // A whole value: a member of the open object (with key) or an element of the open array.
    void value(const char* key, const Json& value);
    void element(const Json& value) { this->value(nullptr, value); }
    // A whole value, as a stream of this one's depth laid it out: the first bytes of text.
    // False when they could not be read (the document is then cut short).
    bool formatted(const char* key, std::FILE* text, std::size_t bytes);
    // How deep the next item stands.
    std::size_t depth() const { return depth_ + items_.size(); }

private:
    void startItem(const char* key);

    std::function<void(const std::string&)> out_;
    std::size_t depth_ = 0;
    // Items written so far in each open object or array, outermost first.
    std::vector<std::size_t> items_;
    std::vector<char> closers_;
};

}  // namespace telvorin
