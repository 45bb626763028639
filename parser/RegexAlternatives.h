#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The pattern without the alternatives that repeat, word for word, an earlier one of the
// same group. In ECMAScript's first-match order such an alternative starts from the same
// state as its twin and fails where its twin failed, so no match changes; but a
// backtracking matcher walks every copy at every position, and a repeated group of many
// empty alternatives took it exponential time. Alternatives that hold a capturing group
// stay, as do patterns whose structure is not plain enough to rewrite with certainty.
std::string withoutRepeatedAlternatives(std::string_view pattern);

}  // namespace korvane
