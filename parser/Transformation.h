#pragma once

#include "parser/ConfigResult.h"
#include "parser/ITransformationStrategy.h"
#include "parser/TransformationData.h"

#include <json/value.h>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace korvane {

// One node of a transformation tree, described in JSON: its strategy computes the
// node's output from the outputs of its input nodes (local inputs) and the texts
// handed to the whole tree (global inputs). Copies share strategy objects, which
// evaluation only reads.
class Transformation {
public:
    // A node that fails until it is configured.
    Transformation();

    // Runs the strategy when every global input and every input node's output is
    // ok; otherwise reports the failed ones. Every input node is evaluated.
    TransformationData transform(std::span<const TransformationData> globalInputs) const;

    // Reads JSON text (comments allowed, any root value) and configures from it; text
    // that cannot be read leaves the node unchanged.
    ConfigResult fromJsonString(std::string_view text);
    // A string: a static text; an integer: a global input; an array: the joined
    // outputs of its elements; an object: the strategy named by "type" on the nodes
    // of "inputs". A strategy whose own configuration fails stays installed.
    ConfigResult configure(const Json::Value& description);
    // Replaces the input nodes: one per element of an array, else one. Each is kept
    // even when its own configuration fails, and then fails when evaluated.
    void setInputs(const Json::Value& description);

    const ITransformationStrategy& strategy() const { return *strategy_; }
    const std::vector<Transformation>& inputs() const { return inputs_; }

private:
    ConfigResult install(std::shared_ptr<ITransformationStrategy> strategy, const Json::Value& description);

    std::shared_ptr<ITransformationStrategy> strategy_;
    std::vector<Transformation> inputs_;
};

}  // namespace korvane
