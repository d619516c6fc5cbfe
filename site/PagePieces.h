#pragma once
// Literal pieces that more than one page writes.

#include "PageText.h"

#include <ostream>
#include <string>

namespace telvorin {

// Every page starts so: its encoding, and a policy under which no script of any origin runs,
// as a second wall behind the escaping of what pages show.
constexpr const char kPageStart[] =
    "<html><head><meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" "
    "content=\"script-src 'none'; object-src 'none'; base-uri 'none'\">";

constexpr const char kBarStart[] = "<PRE>\n<a HREF=\"index.html\">Index</a>    ";
constexpr const char kBarLinks[] =
    "<a HREF=\"todo.html\">To Do</a>    <a HREF=\"files.html\">Files</a>";

// The page's start with its title, shown as text.
inline std::string pageStart(const std::string& title) {
    return std::string(kPageStart) + "<title>" + escapeText(title) + "</title></head>\n";
}

// Index, To Do, Files, and a fourth link to href (already encoded), shown as text.
inline std::string barWithLink(const std::string& href, const std::string& text) {
    return std::string(kBarStart) + kBarLinks + "    <a HREF=\"" + href + "\">" + escapeText(text) + "</a>\n</PRE>\n";
}

}  // namespace telvorin
