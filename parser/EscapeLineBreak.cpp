/*
 * Returns two characters for a line break, otherwise one, NUL included.
 */
#include "parser/EscapeLineBreak.h"

namespace korvane {

std::string escapeLineBreak(char ch) {
    if (ch == '\r')
        return "\\r";
    if (ch == '\n')
        return "\\n";
    return std::string(1, ch);
}

}  // namespace korvane
