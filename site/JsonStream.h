#pragma once
// One JSON document written piece by piece, laid out byte for byte as nlohmann's dump(2)
// lays out the whole document, so that a report of any size is never held whole.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace telvorin {

using Json = nlohmann::ordered_json;
// A document read back: its objects are maps, which the readers need no order of, and which,
// unlike the ordered ones, are built without copying each member as the object grows.
using ReadJson = nlohmann::json;

// A value as written in the document: indented by two spaces, bytes that are not valid
// UTF-8 written as U+FFFD.
std::string dumpJson(const Json& value);

class JsonStream {
public:
    // Every piece of the document goes to out, in order.
    explicit JsonStream(std::function<void(const std::string&)> out);

    // Opens an object or array: the document itself, an element of the open array, or with
    // key a member of the open object.
    void beginObject(const char* key = nullptr);
    void beginArray(const char* key = nullptr);
    // Closes the innermost object or array; closing the document ends it with a line feed.
    void end();
    // A whole value: a member of the open object (with key) or an element of the open array.
    void value(const char* key, const Json& value);
    void element(const Json& value) { this->value(nullptr, value); }

private:
    void startItem(const char* key);

    std::function<void(const std::string&)> out_;
    // Items written so far in each open object or array, outermost first.
    std::vector<std::size_t> items_;
    std::vector<char> closers_;
};

}  // namespace telvorin
