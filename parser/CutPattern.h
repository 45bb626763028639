#pragma once

#include "parser/ConfigResult.h"

#include <json/value.h>

#include <span>
#include <string>
#include <string_view>

namespace korvane {

// One variant of the take and trim strategies: the "type" that chooses it and the
// patterns it cuts with, in which each "#" stands for the length, or for the
// escaped characters inside a bracket expression. Group 1 is what is kept.
struct CutVariant {
    std::string_view type;
    std::string_view lengthPattern;
    std::string_view charactersPattern;
};

// Reads "type", then "length" or, without it, "characters", into the pattern of the
// chosen variant. `strategyName` begins the failure messages; on a failure
// `pattern` is unchanged.
ConfigResult readCutPattern(const Json::Value& description, std::string_view strategyName,
                            std::span<const CutVariant> variants, std::string& pattern);

// The bytes of `characters` written so that "[" + result + "]" matches exactly them.
std::string escapeBracketCharacters(std::string_view characters);

}  // namespace korvane
