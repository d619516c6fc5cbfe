#pragma once
// Literal pieces that more than one page writes.

#include <ostream>
#include <string>

namespace telvorin {

constexpr const char kBarStart[] = "<PRE>\n<a HREF=\"index.html\">Index</a>    ";
constexpr const char kBarLinks[] =
    "<a HREF=\"todo.html\">To Do</a>    <a HREF=\"files.html\">Files</a>";

// Index, To Do, Files, and a fourth link to target, shown as text.
inline void writeBarWithLink(std::ostream& page, const std::string& target, const std::string& text) {
    page << kBarStart << kBarLinks << "    <a HREF=\"" << target << "\">" << text << "</a>\n</PRE>\n";
}

}  // namespace telvorin
