/*
 * Passes the local inputs on as one joined text and ignores the global ones; there is nothing to
 * configure, so any description is accepted.
 */
#include "parser/IdentityTransformationStrategy.h"

namespace korvane {

TransformationData IdentityTransformationStrategy::transform(std::span<const TransformationData> localInputs,
                                                             std::span<const TransformationData>) const {
    return TransformationData::output(joinedText(localInputs));
}

ConfigResult IdentityTransformationStrategy::configure(const Json::Value&) { return ConfigResult::success(); }

// No inputs give an empty text; "AB" and "12" give "AB12".
std::string IdentityTransformationStrategy::joinedText(std::span<const TransformationData> localInputs) {
    std::string text;
    for (const TransformationData& input : localInputs)
        text += input.stringValue;
    return text;
}

}  // namespace korvane
