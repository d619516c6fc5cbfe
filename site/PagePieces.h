#pragma once
// Literal pieces that more than one page writes.

#include "PageText.h"

#include <ostream>
#include <string>

namespace telvorin {

// Every page has its encoding and a policy under which no script of any origin runs, as a
// second wall behind the escaping of what pages show.
#define TELVORIN_PAGE_META                                              \
    "<meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" " \
    "content=\"script-src 'none'; object-src 'none'; base-uri 'none'\">"
constexpr const char kPageStart[] = "<html><head>" TELVORIN_PAGE_META;

// The pages beyond the first five are HTML5, with one style sheet and a bar of every page.
constexpr const char kSitePageStart[] = "<!DOCTYPE html>\n<html lang=\"en\"><head>" TELVORIN_PAGE_META;
#undef TELVORIN_PAGE_META
constexpr const char kSitePageStyle[] =
    "<style>body{font-family:sans-serif;margin:1em 2em;color:#222}h1{color:#880011}nav a{margin-right:1em}"
    "table{border-collapse:collapse;margin-bottom:1em;table-layout:fixed;width:100%;max-width:80em}th,td{border:1px solid #ccc;padding:2px 6px;"
    "text-align:left}th{font-size:90%}td{overflow-wrap:anywhere}th:first-child{width:16em}"
    "td.n{text-align:right}.missing{color:#b00000;font-weight:bold}svg{display:block;margin:0.5em 0}"
    "svg rect{fill:#f4f4f4;stroke:#888}svg rect.this{fill:#fde8ea;stroke:#880011}svg line,svg polygon{stroke:#555;fill:#555}"
    "svg text{font:12px sans-serif;fill:#222}</style>";
constexpr const char kSiteBar[] =
    "<nav><a href=\"index.html\">Index</a><a href=\"todo.html\">To Do</a><a href=\"files.html\">Files</a>"
    "<a href=\"library.html\">Library</a><a href=\"problems.html\">Problems</a><a href=\"references.html\">References</a>"
    "<a href=\"authors.html\">Authors</a></nav>\n";

// The start of a page beyond the first five: its head, the bar and its heading.
inline std::string sitePageStart(const std::string& title) {
    return std::string(kSitePageStart) + "<title>" + escapeText(title) + "</title>" + kSitePageStyle + "</head>\n<body>\n" + kSiteBar +
           "<h1>" + escapeText(title) + "</h1>\n";
}
inline std::string sitePageEnd() { return std::string(kSiteBar) + "</body></html>\n"; }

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
