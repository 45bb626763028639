#pragma once

#include "parser/RegexTransformationStrategy.h"

namespace korvane {

// The regex match as a check: an empty ok record when the joined text matches,
// the regex failure when it does not.
class ValidationTransformationStrategy final : public RegexTransformationStrategy {
public:
    TransformationData transform(std::span<const TransformationData> localInputs,
                                 std::span<const TransformationData> globalInputs) const override;
};

}  // namespace korvane
