/*
 * Lets the base class run the match, then drops the matched text and keeps only whether it
 * succeeded, passing a failure on with its message.
 */
#include "parser/ValidationTransformationStrategy.h"

namespace korvane {

TransformationData ValidationTransformationStrategy::transform(std::span<const TransformationData> localInputs,
                                                               std::span<const TransformationData> globalInputs) const {
    TransformationData checked = RegexTransformationStrategy::transform(localInputs, globalInputs);
    return checked.ok ? TransformationData::output({}) : checked;
}

}  // namespace korvane
