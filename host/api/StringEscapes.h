#pragma once
// The one escape rule of the host's quoted strings, in scene files and script lines alike:
// \n \t \r \" and \\ are decoded; any other backslash pair stays as both bytes.

#include <string>

namespace host {

// Appends what a backslash followed by escaped stands for.
inline void appendEscape(std::string& text, char escaped) {
    switch (escaped) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        default:
            text += '\\';
            text += escaped;
    }
}

}  // namespace host
