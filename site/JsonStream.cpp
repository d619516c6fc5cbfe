#include "JsonStream.h"

#include <utility>

namespace telvorin {

std::string dumpJson(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

JsonStream::JsonStream(std::function<void(const std::string&)> out) : out_(std::move(out)) {}

void JsonStream::startItem(const char* key) {
    if (items_.empty()) return;
    out_((items_.back()++ == 0 ? "\n" : ",\n") + std::string(2 * items_.size(), ' '));
    if (key) out_(dumpJson(key) + ": ");
}

void JsonStream::beginObject(const char* key) {
    startItem(key);
    out_("{");
    items_.push_back(0);
    closers_.push_back('}');
}

void JsonStream::beginArray(const char* key) {
    startItem(key);
    out_("[");
    items_.push_back(0);
    closers_.push_back(']');
}

void JsonStream::end() {
    const bool empty = items_.back() == 0;
    items_.pop_back();
    std::string closing = empty ? "" : "\n" + std::string(2 * items_.size(), ' ');
    closing += closers_.back();
    closers_.pop_back();
    if (items_.empty()) closing += '\n';
    out_(closing);
}

void JsonStream::value(const char* key, const Json& value) {
    startItem(key);
    // A dump is laid out from column 0; its lines are moved in to the depth it stands at.
    // Line feeds inside strings are escaped, so every line feed of a dump starts a line.
    const std::string text = dumpJson(value);
    const std::string indent(2 * items_.size(), ' ');
    std::string indented;
    indented.reserve(text.size());
    for (const char c : text) {
        indented += c;
        if (c == '\n') indented += indent;
    }
    out_(indented);
}

}  // namespace telvorin
