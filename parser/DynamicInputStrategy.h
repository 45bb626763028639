#pragma once

#include "parser/ITransformationStrategy.h"

#include <cstdint>

namespace korvane {

// Hands on one of the global inputs, chosen by its position.
class DynamicInputStrategy final : public ITransformationStrategy {
public:
    TransformationData transform(std::span<const TransformationData> localInputs,
                                 std::span<const TransformationData> globalInputs) const override;
    // A number, or an object with the number as "index".
    ConfigResult configure(const Json::Value& description) override;

    std::int32_t index() const { return index_; }

private:
    std::int32_t index_ = -1;
};

}  // namespace korvane
