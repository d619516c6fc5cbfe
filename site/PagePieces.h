#pragma once
// Literal pieces that more than one page writes.

#include <ostream>
#include <string>

namespace telvorin {

constexpr const char kBarStart[] = "<PRE>\n<a HREF=\"index.html\">Index</a>    ";
constexpr const char kBarLinks[] =
    "<a HREF=\"todo.html\">To Do</a>    <a HREF=\"files.html\">Files</a>";

// Index, To Do, Files, and a fourth link to target, shown as text.
inline std::string barWithLink(const std::string& target, const std::string& text) {
    return std::string(kBarStart) + kBarLinks + "    <a HREF=\"" + target + "\">" + text + "</a>\n</PRE>\n";
}
inline void writeBarWithLink(std::ostream& page, const std::string& target, const std::string& text) {
    page << barWithLink(target, text);
}

}  // namespace telvorin
