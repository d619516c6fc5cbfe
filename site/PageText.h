#pragma once
// How texts from outside stand in a page: escaped as text, percent-encoded as link targets,
// and notes markup passed through an allowlist, so that nothing in a scene file or on the
// command line changes what a page does.

#include <functional>
#include <string>

namespace telvorin {

// text with '&', '<', '>' and '"' written as "&amp;", "&lt;", "&gt;" and "&quot;"; nothing
// else changes.
std::string escapeText(const std::string& text);

// A link target: every byte outside A-Z, a-z, 0-9, '-', '.', '_', '~' and '/' as '%' and two
// upper-case hexadecimal digits.
std::string encodeLink(const std::string& target);

// A notes section as a page shows it: tags of the allowlist kept byte for byte, every other
// tag escaped from its '<' to its '>', a '<' that would open a tag but has no '>' after it
// escaped, and everything else as written.
std::string allowlistedNotes(const std::string& section);
// allowlistedNotes, with each word of its text (its trailing ',' ';' ')' '.' left out) that
// names a file and that linkOf gives a target for (already encoded) shown as a link to it.
std::string allowlistedNotesWithLinks(const std::string& section, const std::function<std::string(const std::string&)>& linkOf);

}  // namespace telvorin
