/*
 * Prepares text for HTML pages in three ways: escaped as plain text, percent-encoded as a link
 * target, or kept as notes with some tags let through. For notes, walkNotes cuts a section into
 * stretches of text and pieces of markup, and isAllowedMarkup accepts or refuses a tag as a whole;
 * a refused tag is shown escaped, not dropped or repaired. The linking form runs the same walk,
 * but its two callbacks share a flag for being inside a link, so it depends on the pieces arriving
 * in the order of the section.
 */
#include "PageText.h"

#include "Records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace telvorin {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Changes A to Z only, whatever the locale; other bytes, those of UTF-8 sequences among them, stay
// as they are.
std::string lowerCased(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Only text is lowered, so prefix must be given in lower case. A text shorter than prefix does not
// match.
bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    return lowerCased(text.substr(0, std::strlen(prefix))) == prefix;
}

// The tags notes may carry: plain formatting, lists, tables, links and fonts.
constexpr const char* kAllowedTags[] = {"a",  "b",     "i",   "u",    "em",    "strong", "code", "tt",
                                        "kbd", "pre",  "br",  "p",    "hr",    "sub",    "sup",  "small",
                                        "big", "ul",   "ol",  "li",   "dl",    "dt",     "dd",   "table",
                                        "tr",  "td",   "th",  "blockquote", "span", "font"};

bool isAllowedTag(const std::string& name) {
    for (const char* allowed : kAllowedTags) {
        if (name == allowed) return true;
    }
    return false;
}

// A link target that stays on the site or the web: no scheme at all, or one of three.
bool isSafeHref(const std::string& value) {
    // A colon belongs to a scheme only when no '/', '?' or '#' stands before it. In
    // "page.html?t=a:b" the '?' is at 9 and the colon at 13, so the target is relative and passes;
    // "data:x" has its colon first and must match one of the three schemes.
    const std::size_t colon = value.find(':');
    const std::size_t end = value.find_first_of("/?#");
    if (colon == std::string::npos || (end != std::string::npos && end < colon)) return true;
    return startsWithIgnoringCase(value, "http:") || startsWithIgnoringCase(value, "https:") ||
           startsWithIgnoringCase(value, "mailto:");
}

bool isAllowedAttribute(const std::string& tag, const std::string& name, const std::string& value) {
    // Names arrive in lower case from areAllowedAttributes, so exact comparison is enough.
    // Handlers such as "onclick", and "style", match nothing here and so refuse the whole tag.
    if (tag == "a") return name == "title" || (name == "href" && isSafeHref(value));
    return tag == "font" && (name == "color" || name == "size" || name == "face");
}

// rest: what stands between an opening tag's name and its '>'. Only attributes the tag may
// carry, each name="value" without '"' or '&' in the value, one space before each.
bool areAllowedAttributes(const std::string& tag, const std::string& rest) {
    if (tag != "a" && tag != "font") return false;
    // For ' href="a.html" title="A"' the first round finds the equals sign at 5 and the closing
    // quote at 13, takes the name "href" and the value "a.html", and goes on at 14, which must be
    // a space again.
    for (std::size_t at = 0; at < rest.size();) {
        if (rest[at] != ' ') return false;
        const std::size_t equals = rest.find("=\"", at + 1);
        if (equals == std::string::npos || equals == at + 1) return false;
        const std::size_t close = rest.find('"', equals + 2);
        if (close == std::string::npos) return false;
        const std::string name = lowerCased(rest.substr(at + 1, equals - at - 1));
        const std::string value = rest.substr(equals + 2, close - equals - 2);
        // This also catches what the search for the equals sign ran over: in ' b href="x"' the
        // name comes out as "b href", and its space refuses the tag.
        for (char c : name) {
            if (!isLetter(c)) return false;
        }
        // A browser decodes character references in a value, so "&#58;" would become a colon that
        // isSafeHref never saw.
        if (value.find('&') != std::string::npos || !isAllowedAttribute(tag, name, value)) return false;
        at = close + 1;
    }
    return !rest.empty();
}

// tag: from its '<' to its '>', both included.
bool isAllowedMarkup(const std::string& tag) {
    const bool closing = tag.size() > 1 && tag[1] == '/';
    std::size_t at = closing ? 2 : 1;
    const std::size_t nameStart = at;
    while (at < tag.size() && (isLetter(tag[at]) || isDigit(tag[at]))) ++at;
    // The name is the whole run of letters and digits, so "<bx>" is not taken for "<b>". A tag
    // starting with "<!" or "<?" gives an empty name, which is not in the list.
    const std::string name = lowerCased(tag.substr(nameStart, at - nameStart));
    if (!isAllowedTag(name)) return false;
    // The run above stops at the '>' at the latest, so the length cannot fall below zero.
    const std::string rest = tag.substr(at, tag.size() - 1 - at);
    std::size_t spaces = 0;
    while (spaces < rest.size() && rest[spaces] == ' ') ++spaces;
    // Nothing but spaces, or spaces and one final '/', as in "<br>", "<br/>" and "<br />".
    if (spaces == rest.size() || (spaces + 1 == rest.size() && rest[spaces] == '/')) return true;
    // A closing tag with anything more after its name is refused.
    return !closing && areAllowedAttributes(name, rest);
}

}  // namespace

// One pass over the original text, so the '&' of an entity just written is not escaped again. As
// '"' is replaced too, the result also fits inside a double-quoted attribute.
std::string escapeText(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    // The text between the characters replaced goes in whole: most text has none of them.
    std::size_t from = 0;
    for (std::size_t at = text.find_first_of("&<>\""); at != std::string::npos; at = text.find_first_of("&<>\"", from)) {
        escaped.append(text, from, at - from);
        switch (text[at]) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            // Only '"' is left of the characters searched for; one added to the search needs its
            // own case here.
            default: escaped += "&quot;"; break;
        }
        from = at + 1;
    }
    escaped.append(text, from, std::string::npos);
    return escaped;
}

namespace {

// '/' stays so that a path keeps its directories. ':', '?' and '#' do not, so a file name holding
// them cannot be read as a scheme, query or fragment.
bool goesInLinksAsIs(char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/'; }

}  // namespace

// '%' is encoded as well, so a target must pass through here once only: "a b" gives "a%20b", and a
// second pass would give "a%2520b".
std::string encodeLink(const std::string& target) {
    std::string encoded;
    encoded.reserve(target.size());
    for (std::size_t from = 0; from < target.size();) {
        std::size_t end = from;
        while (end < target.size() && goesInLinksAsIs(target[end])) ++end;
        encoded.append(target, from, end - from);
        if (end == target.size()) break;
        char hex[4];
        // Going through unsigned char keeps a byte above 0x7F from being widened as a negative
        // number: 0xE9 gives "%E9". The four chars hold '%', two digits and the terminating zero.
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(target[end])));
        encoded += hex;
        from = end + 1;
    }
    return encoded;
}

namespace {

// Hands each stretch of the section's plain text to onText and each piece of its markup, as
// the page shows it, to onMarkup, in order.
template <typename OnText, typename OnMarkup>
void walkNotes(const std::string& section, OnText onText, OnMarkup onMarkup) {
    for (std::size_t at = 0; at < section.size();) {
        const std::size_t open = section.find('<', at);
        if (open == std::string::npos) {
            onText(section.substr(at));
            break;
        }
        if (open > at) onText(section.substr(at, open - at));
        // A '<' at the very end of the section gets '\0' here and so counts as text.
        const char next = open + 1 < section.size() ? section[open + 1] : '\0';
        // "<?" is treated as "<!": a tag that is never allowed, rather than text.
        if (!isLetter(next) && next != '/' && next != '!' && next != '?') {
            onText("<");
            at = open + 1;
            continue;
        }
        // The first '>' ends the tag even inside a quoted value. '<a title="a>b">' is cut after
        // the "a", its value has no closing quote, and the cut tag is shown escaped.
        const std::size_t close = section.find('>', open + 1);
        if (close == std::string::npos) {
            // Left bare, this '<' would make the browser swallow the page's own markup up to the
            // next '>'. Only the '<' is consumed; what follows is walked as usual.
            onMarkup("&lt;");
            at = open + 1;
            continue;
        }
        const std::string tag = section.substr(open, close - open + 1);
        onMarkup(isAllowedMarkup(tag) ? tag : escapeText(tag));
        at = close + 1;
    }
}

}  // namespace

std::string allowlistedNotes(const std::string& section) {
    std::string shown;
    shown.reserve(section.size());
    const auto append = [&shown](const std::string& piece) { shown += piece; };
    walkNotes(section, append, append);
    return shown;
}

std::string allowlistedNotesWithLinks(const std::string& section, const std::function<std::string(const std::string&)>& linkOf) {
    std::string shown;
    shown.reserve(section.size());
    bool inLink = false;
    const auto linkWords = [&](const std::string& text) {
        for (std::size_t at = 0; at < text.size();) {
            // Without a further separator the search gives npos, which min turns into the text's
            // end.
            const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
            std::size_t wordEnd = end;
            while (wordEnd > at && std::string_view(",;).").find(text[wordEnd - 1]) != std::string_view::npos) --wordEnd;
            const std::string word = text.substr(at, wordEnd - at);
            // Inside a link linkOf is not asked at all. An empty answer from it means the word has
            // no target and stays plain.
            const std::string href = inLink || requiredFileWords(word).empty() ? std::string() : linkOf(word);
            if (href.empty()) {
                shown.append(text, at, end - at);
            } else {
                shown.append("<a href=\"").append(href).append("\">").append(word).append("</a>").append(text, wordEnd, end - wordEnd);
            }
            // The separator is copied as it was, so line breaks and runs of spaces survive inside
            // preformatted notes.
            if (end < text.size()) shown += text[end];
            at = end + 1;
        }
    };
    // A word inside the notes' own link is left as it is: links do not nest.
    const auto markup = [&](const std::string& piece) {
        // A refused tag comes here escaped and starts with '&', so it does not change inLink.
        if (piece.size() > 2 && piece[0] == '<' && (piece[1] == 'a' || piece[1] == 'A') && (piece[2] == ' ' || piece[2] == '>')) inLink = true;
        if (piece.size() > 3 && piece.compare(0, 2, "</") == 0 && (piece[2] == 'a' || piece[2] == 'A') && piece[3] == '>') inLink = false;
        shown += piece;
    };
    walkNotes(section, linkWords, markup);
    return shown;
}

}  // namespace telvorin
