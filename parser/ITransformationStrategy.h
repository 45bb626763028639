#pragma once

#include "parser/ConfigResult.h"
#include "parser/TransformationData.h"

#include <json/value.h>

#include <span>
#include <string>

namespace korvane {

// What one node of a transformation computes from the outputs of its own inputs
// (local) and the texts handed to the whole transformation (global). The node runs
// a strategy only when every one of those is ok.
class ITransformationStrategy {
public:
    virtual ~ITransformationStrategy() = default;

    virtual TransformationData transform(std::span<const TransformationData> localInputs,
                                         std::span<const TransformationData> globalInputs) const = 0;
    virtual ConfigResult configure(const Json::Value& description) = 0;

    // The one way a node configures its strategy: takes a boolean "failOnError" of
    // an object description, then the strategy's own members.
    ConfigResult setup(const Json::Value& description);

    bool failOnError() const { return failOnError_; }

protected:
    // A failure the description asked to tolerate: with failOnError clear it
    // becomes an ok record with empty values.
    TransformationData softFailure(std::string message) const;

private:
    bool failOnError_ = true;
};

}  // namespace korvane
