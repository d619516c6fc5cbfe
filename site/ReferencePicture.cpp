#include "SiteOverview.h"

#include "PageText.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

namespace telvorin {
namespace {

// A fixed layout of three columns: no layout engine, and the same picture on every machine.
constexpr int kBoxWidth = 220;
constexpr int kBoxHeight = 20;
constexpr int kRowHeight = 26;
constexpr int kGap = 50;
constexpr int kLeft = 10;
constexpr int kMiddle = kLeft + kBoxWidth + kGap;
constexpr int kRight = kMiddle + kBoxWidth + kGap;
constexpr int kWidth = kRight + kBoxWidth + kLeft;
constexpr std::size_t kMostCharacters = 32;

// name cut to kMostCharacters characters (not bytes: a UTF-8 sequence is never split).
std::string cutName(const std::string& name) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if ((static_cast<unsigned char>(name[at]) & 0xc0) == 0x80) continue;
        if (++characters > kMostCharacters) return name.substr(0, at) + "\xe2\x80\xa6";  // an ellipsis
    }
    return name;
}

// Appends each piece to svg: text as it is, a number in decimal (std::to_string's digits),
// without a string made for either.
void appendPiece(std::string& svg, std::string_view text) { svg += text; }
void appendPiece(std::string& svg, long long number) {
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
    svg.append(digits, written.ptr);
}
template <typename... Pieces>
void append(std::string& svg, const Pieces&... pieces) {
    (appendPiece(svg, pieces), ...);
}

void box(std::string& svg, long long x, long long y, const std::string& name, std::string_view kind) {
    append(svg, "<rect", kind, " x=\"", x, "\" y=\"", y, "\" width=\"", kBoxWidth, "\" height=\"", kBoxHeight, "\" rx=\"3\"/>");
    append(svg, "<text x=\"", x + 6, "\" y=\"", y + 14, "\">", escapeText(cutName(name)), "<title>", escapeText(name), "</title></text>");
}

// A line from (x1, y1) to (x2, y2) with its head at the second end, pointing right.
void arrow(std::string& svg, long long x1, long long y1, long long x2, long long y2) {
    append(svg, "<line x1=\"", x1, "\" y1=\"", y1, "\" x2=\"", x2 - 6, "\" y2=\"", y2, "\"/>");
    append(svg, "<polygon points=\"", x2, ",", y2, " ", x2 - 7, ",", y2 - 4, " ", x2 - 7, ",", y2 + 4, "\"/>");
}

// One side's boxes: the first of its names in byte order, at most kMostPictured (names holds
// them, sorted), then "and N more" of the total; each joined to the middle.
void side(std::string& svg, const std::vector<std::string>& names, std::size_t total, long long x, long long middleY, bool left) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const long long y = 5 + static_cast<long long>(i) * kRowHeight;
        box(svg, x, y, names[i], "");
        const long long centre = y + kBoxHeight / 2;
        if (left) {
            arrow(svg, x + kBoxWidth, centre, kMiddle, middleY);
        } else {
            arrow(svg, kMiddle + kBoxWidth, middleY, x, centre);
        }
    }
    if (total > names.size()) {
        append(svg, "<text x=\"", x + 6, "\" y=\"", 5 + static_cast<long long>(names.size()) * kRowHeight + 14, "\">and ",
               static_cast<long long>(total - names.size()), " more</text>");
    }
}

std::size_t rowsOf(std::size_t total) { return std::min(total, kMostPictured) + (total > kMostPictured ? 1 : 0); }

// The first of names in byte order, as many as are pictured: a scene of thousands of users
// has only those sorted.
std::vector<std::string> pictured(const std::vector<std::string>& names) {
    std::vector<std::string> first(std::min(names.size(), kMostPictured));
    std::partial_sort_copy(names.begin(), names.end(), first.begin(), first.end());
    return first;
}

}  // namespace

std::string referencePicture(const std::string& scene, const std::vector<std::string>& users, const std::vector<std::string>& uses) {
    const std::vector<std::string> left = pictured(users);
    const std::vector<std::string> right = pictured(uses);
    const long long rows = static_cast<long long>(std::max<std::size_t>({rowsOf(users.size()), rowsOf(uses.size()), 1}));
    const long long height = rows * kRowHeight + 10;
    // Arrows meet the middle box at its centre, the middle of the rows the sides fill.
    const long long middleTop = (height - kBoxHeight) / 2;
    const long long middleY = middleTop + kBoxHeight / 2;
    std::string svg;
    append(svg, "<svg width=\"", kWidth, "\" height=\"", height, "\" viewBox=\"0 0 ", kWidth, " ", height, "\" role=\"img\" aria-label=\"",
           escapeText(scene), ": used by ", static_cast<long long>(users.size()), ", uses ", static_cast<long long>(uses.size()), "\">");
    side(svg, left, users.size(), kLeft, middleY, true);
    box(svg, kMiddle, middleTop, scene, " class=\"this\"");
    side(svg, right, uses.size(), kRight, middleY, false);
    svg += "</svg>\n";
    return svg;
}

}  // namespace telvorin
