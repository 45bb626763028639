#pragma once

#include "parser/ITransformationStrategy.h"

#include <string>

namespace korvane {

// A fixed text, whatever the inputs.
class StaticInputStrategy final : public ITransformationStrategy {
public:
    TransformationData transform(std::span<const TransformationData> localInputs,
                                 std::span<const TransformationData> globalInputs) const override;
    // A string, or an object with the string as "value".
    ConfigResult configure(const Json::Value& description) override;

private:
    std::string value_;
};

}  // namespace korvane
