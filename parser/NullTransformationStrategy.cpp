/*
 * Answers every transformation with the same failure, whatever the inputs, and accepts any
 * description, even one that is no object, without storing anything from it.
 */
#include "parser/NullTransformationStrategy.h"

namespace korvane {

TransformationData NullTransformationStrategy::transform(std::span<const TransformationData>,
                                                         std::span<const TransformationData>) const {
    return TransformationData::failure("NullTransformationStrategy: No strategy was set for the transformation");
}

ConfigResult NullTransformationStrategy::configure(const Json::Value&) { return ConfigResult::success(); }

}  // namespace korvane
