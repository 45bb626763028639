#pragma once

#include "parser/CutPattern.h"
#include "parser/IdentityTransformationStrategy.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// Matches a pattern against the whole joined text of the local inputs and hands
// on one capture group (0: the whole match).
class RegexTransformationStrategy : public IdentityTransformationStrategy {
public:
    TransformationData transform(std::span<const TransformationData> localInputs,
                                 std::span<const TransformationData> globalInputs) const override;
    // An object with the pattern as "regex" and, optionally, the group as "output".
    ConfigResult configure(const Json::Value& description) override;

    const std::string& regex() const { return regex_; }
    std::uint32_t output() const { return output_; }

protected:
    // The configuration of the take and trim strategies: group 1 of the pattern
    // that the cut description chooses among `variants`.
    ConfigResult configureCut(const Json::Value& description, std::string_view strategyName,
                              std::span<const CutVariant> variants);

private:
    std::string regex_;
    // Read as a signed number: a negative one is a group beyond any pattern.
    std::uint32_t output_ = 0;
};

}  // namespace korvane
