/*
 * Searches a byte range for one character or for any of a set; the short forms start at the front
 * of the view.
 */
#include "parser/StringRef.h"

#include <functional>

namespace korvane {

const char* StringRef::find(char ch) const { return find(ch, begin); }

const char* StringRef::find(char ch, const char* from) const {
    // std::less orders even pointers into different buffers, which plain < does not promise. A
    // start at or past the end finds nothing.
    if (std::less<>()(from, begin))
        return nullptr;
    for (const char* p = from; std::less<>()(p, end); ++p)
        if (*p == ch)
            return p;
    return nullptr;
}

const char* StringRef::findFirstOf(StringRef set) const { return findFirstOf(set, begin); }

const char* StringRef::findFirstOf(StringRef set, const char* from) const {
    if (set.empty() || std::less<>()(from, begin))
        return nullptr;
    for (const char* p = from; std::less<>()(p, end); ++p)
        if (set.find(*p) != nullptr)
            return p;
    return nullptr;
}

}  // namespace korvane
