// libFuzzer harness: any notes text is filed into sections, and no section holds a tag word
// or a separator run: every word of the text lands in exactly one section, or is a tag.

#include "Survey.h"

#include <cstdint>
#include <string>

namespace {

std::size_t wordsIn(const std::string& text) {
    std::size_t words = 0;
    bool inWord = false;
    for (char c : text) {
        const bool separator = c == ' ' || c == '\t' || c == '\n';
        if (!separator && !inWord) ++words;
        inWord = !separator;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;  // notes arrive as C strings
    telvorin::NodeNotes notes;
    telvorin::parseNotesText(text, notes);
    std::size_t filed = 0;
    for (const std::string* section : {&notes.brief, &notes.author, &notes.date, &notes.todo, &notes.notes, &notes.requirements}) {
        filed += wordsIn(*section);
        if (!section->empty() && section->back() != ' ') __builtin_trap();
    }
    std::size_t tags = 0;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = text[i] == ' ' || text[i] == '\t' || text[i] == '\n';
        if (!separator && !inWord) {
            std::size_t end = i;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n') ++end;
            if (telvorin::lookupNotesTag(text.substr(i, end - i)) != telvorin::kNoTag) ++tags;
        }
        inWord = !separator;
    }
    if (filed + tags != wordsIn(text)) __builtin_trap();
    return 0;
}
