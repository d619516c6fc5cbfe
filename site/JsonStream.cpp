/*
 * Writes a JSON document through a callback as its items arrive. A stack with one counter and one
 * closing character for each open container decides the commas, line breaks and indentation, so
 * each begin needs its end, innermost first.
 */
#include "JsonStream.h"

#include <algorithm>
#include <utility>

namespace telvorin {

std::string dumpJson(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

JsonStream::JsonStream(std::function<void(const std::string&)> out) : out_(std::move(out)) {}

JsonStream::JsonStream(std::function<void(const std::string&)> out, std::size_t depth) : out_(std::move(out)), depth_(depth) {}

void JsonStream::startItem(const char* key) {
    // With nothing open, the item is the document or a value made apart: no comma, line feed or
    // indent goes before it.
    if (items_.empty()) return;
    out_((items_.back()++ == 0 ? "\n" : ",\n") + std::string(2 * depth(), ' '));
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
    // The container is already popped, so depth() is now that of its opening line. An empty one
    // closes at once, as {} or [].
    std::string closing = empty ? "" : "\n" + std::string(2 * depth(), ' ');
    closing += closers_.back();
    closers_.pop_back();
    if (items_.empty() && depth_ == 0) closing += '\n';
    out_(closing);
}

void JsonStream::value(const char* key, const Json& value) {
    startItem(key);
    // A dump is laid out from column 0; its lines are moved in to the depth it stands at.
    // Line feeds inside strings are escaped, so every line feed of a dump starts a line.
    const std::string text = dumpJson(value);
    // At depth 2 each line after the first moves in by four spaces; the first follows what
    // startItem wrote.
    const std::string indent(2 * depth(), ' ');
    std::string indented;
    indented.reserve(text.size() + text.size() / 4);
    std::size_t from = 0;
    for (std::size_t feed = text.find('\n'); feed != std::string::npos; from = feed + 1, feed = text.find('\n', from)) {
        indented.append(text, from, feed + 1 - from).append(indent);
    }
    indented.append(text, from, std::string::npos);
    out_(indented);
}

// The bytes are copied as they are, at most 1 MiB at a time, without indenting them again.
bool JsonStream::formatted(const char* key, std::FILE* text, std::size_t bytes) {
    startItem(key);
    std::rewind(text);
    std::string piece;
    while (bytes > 0) {
        piece.resize(std::min<std::size_t>(bytes, 1 << 20));
        if (std::fread(piece.data(), 1, piece.size(), text) != piece.size()) return false;
        out_(piece);
        bytes -= piece.size();
    }
    return true;
}

}  // namespace telvorin
