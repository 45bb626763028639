/*
 * Takes in the setting that strategies share before the concrete strategy reads the same
 * description, and turns a tolerated failure into an ok record.
 */
#include "parser/ITransformationStrategy.h"

#include <utility>

namespace korvane {

ConfigResult ITransformationStrategy::setup(const Json::Value& description) {
    if (description.isObject()) {
        const Json::Value& failOnError = description["failOnError"];
        // A missing or non-boolean member leaves the flag unchanged.
        if (failOnError.isBool())
            failOnError_ = failOnError.asBool();
    }
    return configure(description);
}

TransformationData ITransformationStrategy::softFailure(std::string message) const {
    return failOnError_ ? TransformationData::failure(std::move(message)) : TransformationData::output({});
}

}  // namespace korvane
