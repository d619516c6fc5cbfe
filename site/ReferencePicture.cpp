#include "SiteOverview.h"

#include "PageText.h"

#include <algorithm>
#include <string>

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

void box(std::string& svg, int x, int y, const std::string& name, const char* kind) {
    svg += "<rect" + std::string(kind) + " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(kBoxWidth) +
           "\" height=\"" + std::to_string(kBoxHeight) + "\" rx=\"3\"/>";
    svg += "<text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(y + 14) + "\">" + escapeText(cutName(name)) + "<title>" +
           escapeText(name) + "</title></text>";
}

// A line from (x1, y1) to (x2, y2) with its head at the second end, pointing right.
void arrow(std::string& svg, int x1, int y1, int x2, int y2) {
    svg += "<line x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" + std::to_string(x2 - 6) + "\" y2=\"" +
           std::to_string(y2) + "\"/>";
    svg += "<polygon points=\"" + std::to_string(x2) + "," + std::to_string(y2) + " " + std::to_string(x2 - 7) + "," + std::to_string(y2 - 4) + " " +
           std::to_string(x2 - 7) + "," + std::to_string(y2 + 4) + "\"/>";
}

// One side's boxes, at most kMostPictured, then "and N more"; each joined to the middle.
void side(std::string& svg, const std::vector<std::string>& names, int x, int middleY, bool left) {
    const std::size_t shown = std::min(names.size(), kMostPictured);
    for (std::size_t i = 0; i < shown; ++i) {
        const int y = 5 + static_cast<int>(i) * kRowHeight;
        box(svg, x, y, names[i], "");
        const int centre = y + kBoxHeight / 2;
        if (left) {
            arrow(svg, x + kBoxWidth, centre, kMiddle, middleY);
        } else {
            arrow(svg, kMiddle + kBoxWidth, middleY, x, centre);
        }
    }
    if (names.size() > shown) {
        svg += "<text x=\"" + std::to_string(x + 6) + "\" y=\"" + std::to_string(5 + static_cast<int>(shown) * kRowHeight + 14) + "\">and " +
               std::to_string(names.size() - shown) + " more</text>";
    }
}

std::size_t rowsOf(const std::vector<std::string>& names) { return std::min(names.size(), kMostPictured) + (names.size() > kMostPictured ? 1 : 0); }

}  // namespace

std::string referencePicture(const std::string& scene, const std::vector<std::string>& users, const std::vector<std::string>& uses) {
    std::vector<std::string> left = users;
    std::vector<std::string> right = uses;
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    const int rows = static_cast<int>(std::max<std::size_t>({rowsOf(left), rowsOf(right), 1}));
    const int height = rows * kRowHeight + 10;
    // Arrows meet the middle box at its centre, the middle of the rows the sides fill.
    const int middleTop = (height - kBoxHeight) / 2;
    const int middleY = middleTop + kBoxHeight / 2;
    std::string svg = "<svg width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                      std::to_string(kWidth) + " " + std::to_string(height) + "\" role=\"img\" aria-label=\"" + escapeText(scene) +
                      ": used by " + std::to_string(users.size()) + ", uses " + std::to_string(uses.size()) + "\">";
    side(svg, left, kLeft, middleY, true);
    box(svg, kMiddle, middleTop, scene, " class=\"this\"");
    side(svg, right, kRight, middleY, false);
    return svg + "</svg>\n";
}

}  // namespace telvorin
