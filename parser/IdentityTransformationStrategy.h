#pragma once

#include "parser/ITransformationStrategy.h"

#include <string>

namespace korvane {

// Joins the string values of the local inputs, in order and without separator.
// The strategies that work on one text (pad, regex) start from this one.
class IdentityTransformationStrategy : public ITransformationStrategy {
public:
    TransformationData transform(std::span<const TransformationData> localInputs,
                                 std::span<const TransformationData> globalInputs) const override;
    ConfigResult configure(const Json::Value& description) override;

protected:
    static std::string joinedText(std::span<const TransformationData> localInputs);
};

}  // namespace korvane
