/*
 * Hands out one configured text and ignores both input lists; until configure() succeeds, that
 * text is empty.
 */
#include "parser/StaticInputStrategy.h"

namespace korvane {

TransformationData StaticInputStrategy::transform(std::span<const TransformationData>,
                                                  std::span<const TransformationData>) const {
    return TransformationData::output(value_);
}

// Each failure returns before value_ is written, so a refused description leaves the earlier text
// in place.
ConfigResult StaticInputStrategy::configure(const Json::Value& description) {
    if (description.isString()) {
        value_ = description.asString();
        return ConfigResult::success();
    }
    if (!description.isObject())
        return ConfigResult::failure("StaticInputStrategy: Must be a string or object.");
    // Tells an absent member from one of the wrong type, which gets its own message below.
    if (!description.isMember("value"))
        return ConfigResult::failure("StaticInputStrategy: No value found.");
    const Json::Value& value = description["value"];
    if (!value.isString())
        return ConfigResult::failure("StaticInputStrategy: Value is not a string.");
    value_ = value.asString();
    return ConfigResult::success();
}

}  // namespace korvane
