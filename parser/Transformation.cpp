/*
 * Builds a tree of nodes from JSON and evaluates it depth-first. configure chooses a strategy by
 * the kind of JSON value, and setInputs configures the child nodes by the same route, so nesting
 * in the description becomes nesting in the tree. transform hands the same global inputs to every
 * node and the children's outputs to the node's strategy. Failures travel upwards inside the
 * parents' messages until a strategy that tolerates errors turns them into an empty output.
 */
#include "parser/Transformation.h"

#include "parser/DynamicInputStrategy.h"
#include "parser/IdentityTransformationStrategy.h"
#include "parser/JsonText.h"
#include "parser/NullTransformationStrategy.h"
#include "parser/PadTransformationStrategy.h"
#include "parser/ParserTransformationStrategy.h"
#include "parser/RegexTransformationStrategy.h"
#include "parser/StaticInputStrategy.h"
#include "parser/TakeTransformationStrategy.h"
#include "parser/TrimTransformationStrategy.h"
#include "parser/ValidationTransformationStrategy.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace korvane {

namespace {

// Gives every strategy class a creator of the same signature, so the table can hold plain function
// pointers. Each call makes a new object, which keeps one node's setup apart from another's.
template <typename Strategy>
std::shared_ptr<ITransformationStrategy> make() {
    return std::make_shared<Strategy>();
}

struct StrategyType {
    std::string_view name;
    std::shared_ptr<ITransformationStrategy> (*create)();
};

// The strategies an object description names by "type"; names are case-sensitive.
constexpr StrategyType kStrategyTypes[] = {
    {"identity", make<IdentityTransformationStrategy>},
    {"static", make<StaticInputStrategy>},
    {"dynamic", make<DynamicInputStrategy>},
    {"regex", make<RegexTransformationStrategy>},
    {"validation", make<ValidationTransformationStrategy>},
    {"take", make<TakeTransformationStrategy>},
    {"takeStart", make<TakeTransformationStrategy>},
    {"takeEnd", make<TakeTransformationStrategy>},
    {"trim", make<TrimTransformationStrategy>},
    {"trimStart", make<TrimTransformationStrategy>},
    {"trimEnd", make<TrimTransformationStrategy>},
    {"padStart", make<PadTransformationStrategy>},
    {"padEnd", make<PadTransformationStrategy>},
    {"parser", make<ParserTransformationStrategy>},
};

}  // namespace

// Starting with a strategy in place lets transform and strategy() dereference the pointer without
// a null check.
Transformation::Transformation() : strategy_(std::make_shared<NullTransformationStrategy>()) {}

TransformationData Transformation::transform(std::span<const TransformationData> globalInputs) const {
    // Global failures count at every node, even one whose strategy uses no global input, so they
    // reappear at each level. With a failed global "x", a leaf that fails on errors reports
    // "Transformation: Inputs failed ([global] x)", and its parent lists "[global] x" followed by
    // that whole message as "[local]".
    std::vector<std::string> failures;
    for (const TransformationData& input : globalInputs) {
        if (!input.ok)
            failures.push_back("[global] " + input.errorMessage);
    }
    std::vector<TransformationData> localResults;
    localResults.reserve(inputs_.size());
    for (const Transformation& input : inputs_) {
        // Results keep the order of inputs_, so a strategy can address them by position.
        localResults.push_back(input.transform(globalInputs));
        if (!localResults.back().ok)
            failures.push_back("[local] " + localResults.back().errorMessage);
    }
    if (failures.empty())
        return strategy_->transform(localResults, globalInputs);
    // This output is ok, so the parent node does not count it as a failed input.
    if (!strategy_->failOnError())
        return TransformationData::output({});
    std::string message = "Transformation: Inputs failed (";
    for (std::size_t i = 0; i < failures.size(); ++i)
        message += (i == 0 ? "" : ", ") + failures[i];
    return TransformationData::failure(message + ")");
}

ConfigResult Transformation::fromJsonString(std::string_view text) {
    const std::optional<Json::Value> description = readJson(text);
    if (!description)
        return ConfigResult::failure("Could not parse JSON options.");
    return configure(*description);
}

ConfigResult Transformation::configure(const Json::Value& description) {
    if (description.isString())
        return install(std::make_shared<StaticInputStrategy>(), description);
    // JsonCpp also takes a whole-valued real such as 2.0 as an int; 2.5 falls through to the
    // failure below.
    if (description.isInt())
        return install(std::make_shared<DynamicInputStrategy>(), description);
    if (description.isArray()) {
        setInputs(description);
        return install(std::make_shared<IdentityTransformationStrategy>(), description);
    }
    if (!description.isObject())
        return ConfigResult::failure("Transformation: Must be string, number or object.");

    // Inputs are replaced before the type is looked up: an unknown type fails with the new inputs
    // but the previous strategy in place.
    if (description.isMember("inputs"))
        setInputs(description["inputs"]);
    const Json::Value type = description.get("type", "identity");
    // Must come before asString, which throws for an array or an object.
    if (!type.isString())
        return ConfigResult::failure("Transformation: Type is not a string.");
    const auto named = std::find_if(std::begin(kStrategyTypes), std::end(kStrategyTypes),
                                    [&type](const StrategyType& t) { return t.name == type.asString(); });
    if (named == std::end(kStrategyTypes))
        return ConfigResult::failure("Transformation: Type is unknown.");
    // The description goes along because several names share one class, as "take" and "takeEnd"
    // do.
    return install(named->create(), description);
}

void Transformation::setInputs(const Json::Value& description) {
    inputs_.clear();
    const auto add = [this](const Json::Value& element) {
        Transformation input;
        input.configure(element);
        inputs_.push_back(std::move(input));
    };
    // A JSON null also lands here and gives one node that fails when evaluated, whereas an empty
    // array gives no nodes.
    if (!description.isArray()) {
        add(description);
        return;
    }
    for (const Json::Value& element : description)
        add(element);
}

ConfigResult Transformation::install(std::shared_ptr<ITransformationStrategy> strategy,
                                     const Json::Value& description) {
    strategy_ = std::move(strategy);
    return strategy_->setup(description);
}

}  // namespace korvane
