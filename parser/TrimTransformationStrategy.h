#pragma once

#include "parser/RegexTransformationStrategy.h"

namespace korvane {

// Removes a number of characters, or the runs of characters from a set, at both
// ends ("trim"), at the start ("trimStart") or at the end ("trimEnd") of the
// joined text.
class TrimTransformationStrategy final : public RegexTransformationStrategy {
public:
    ConfigResult configure(const Json::Value& description) override;
};

}  // namespace korvane
