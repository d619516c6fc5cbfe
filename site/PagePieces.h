#pragma once
// Literal pieces that more than one page writes.

namespace telvorin {

constexpr const char kSiteBarStart[] = "<PRE>\n<a HREF=\"index.html\">Index</a>    ";
constexpr const char kSiteBarEnd[] =
    "<a HREF=\"todo.html\">To Do</a>    <a HREF=\"files.html\">Files</a></PRE>\n";

}  // namespace telvorin
