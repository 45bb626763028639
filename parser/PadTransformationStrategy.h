#pragma once

#include "parser/IdentityTransformationStrategy.h"

#include <cstdint>
#include <string>

namespace korvane {

// Brings the joined text up to a length in bytes with repetitions of a padding
// text, cut to fit, at the start ("padStart") or at the end ("padEnd"). A longer
// text is not shortened.
class PadTransformationStrategy final : public IdentityTransformationStrategy {
public:
    enum class PadPosition : std::int32_t { start = 0, end = 1 };

    TransformationData transform(std::span<const TransformationData> localInputs,
                                 std::span<const TransformationData> globalInputs) const override;
    // Values are kept as they are read: a failure leaves those read before it.
    ConfigResult configure(const Json::Value& description) override;

    PadPosition padPosition() const { return padPosition_; }
    std::uint32_t length() const { return length_; }
    const std::string& padding() const { return padding_; }

private:
    PadPosition padPosition_ = PadPosition::start;
    std::uint32_t length_ = 0;
    std::string padding_;  // not empty once configured
};

}  // namespace korvane
