#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

enum class RegexOutcome { matched, noMatch, invalidPattern, patternTooLong, inputTooLong, tooMuchWork };

struct RegexMatch {
    RegexOutcome outcome = RegexOutcome::noMatch;
    // When matched: group 0 is the whole text; a group that took no part is empty.
    std::vector<std::string> groups;
};

// Matches an ECMAScript pattern against the whole of `text`. A pattern that does
// not compile is an outcome, not an exception, and no pattern or text can exhaust
// the stack (lengths that could are refused as too long) or hang the caller: a
// match that runs out of its budget of steps over the text ends as too much work.
RegexMatch matchWholeText(std::string_view pattern, std::string_view text);

}  // namespace korvane
