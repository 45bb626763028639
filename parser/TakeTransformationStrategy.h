#pragma once

#include "parser/RegexTransformationStrategy.h"

namespace korvane {

// Keeps a number of characters, or the run of characters from a set, at the start
// ("take", "takeStart") or at the end ("takeEnd") of the joined text.
class TakeTransformationStrategy final : public RegexTransformationStrategy {
public:
    ConfigResult configure(const Json::Value& description) override;
};

}  // namespace korvane
