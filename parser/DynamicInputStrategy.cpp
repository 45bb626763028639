/*
 * Passes on a global input by a configured index, which stays -1, and so makes transform fail
 * softly, until configure has succeeded.
 */
#include "parser/DynamicInputStrategy.h"

namespace korvane {

TransformationData DynamicInputStrategy::transform(std::span<const TransformationData>,
                                                   std::span<const TransformationData> globalInputs) const {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    if (index_ < 0 || static_cast<std::size_t>(index_) >= globalInputs.size())
        return softFailure("DynamicValueTransformationStrategy: Invalid index (out of bounds)");
    const TransformationData& input = globalInputs[static_cast<std::size_t>(index_)];
    return {"transform", true, input.stringValue, input.byteValue, {}};
}

// The index is assigned only after its type has been checked, so a failed call leaves the earlier
// one in place. Its range is checked in transform, where the inputs are known.
ConfigResult DynamicInputStrategy::configure(const Json::Value& description) {
    if (description.isInt()) {
        index_ = description.asInt();
        return ConfigResult::success();
    }
    if (!description.isObject())
        return ConfigResult::failure("DynamicInputStrategy: Must be an int or object.");
    if (!description.isMember("index"))
        return ConfigResult::failure("DynamicInputStrategy: No index found.");
    const Json::Value& index = description["index"];
    if (!index.isInt())
        return ConfigResult::failure("DynamicInputStrategy: Index is not an int.");
    index_ = index.asInt();
    return ConfigResult::success();
}

}  // namespace korvane
