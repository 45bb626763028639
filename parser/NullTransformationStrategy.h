#pragma once

#include "parser/ITransformationStrategy.h"

namespace korvane {

// The strategy of a node that has not been configured: it always fails.
class NullTransformationStrategy final : public ITransformationStrategy {
public:
    TransformationData transform(std::span<const TransformationData> localInputs,
                                 std::span<const TransformationData> globalInputs) const override;
    ConfigResult configure(const Json::Value& description) override;
};

}  // namespace korvane
