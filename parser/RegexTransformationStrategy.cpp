/*
 * Runs a configured pattern over the joined local inputs and passes on one of its groups.
 * configure() or configureCut() sets the pattern and group number beforehand; transform() only
 * reads them and turns the outcome of the match into an output, a failure or a soft failure.
 * Whether the chosen group exists is found out in transform(), after a match.
 */
#include "parser/RegexTransformationStrategy.h"

#include "parser/RegexMatch.h"

#include <utility>

namespace korvane {

TransformationData RegexTransformationStrategy::transform(std::span<const TransformationData> localInputs,
                                                          std::span<const TransformationData>) const {
    RegexMatch match = matchWholeText(regex_, joinedText(localInputs));
    // A pattern that cannot run is a fault of the description, which failOnError
    // does not hide.
    switch (match.outcome) {
    case RegexOutcome::invalidPattern:
        return TransformationData::failure("RegexTransformationStrategy: Invalid regex.");
    case RegexOutcome::patternTooLong:
        return TransformationData::failure("RegexTransformationStrategy: Regex is too long.");
    // Depends on the text as well: only patterns that need the backtracking matcher have this
    // limit.
    case RegexOutcome::inputTooLong:
        return softFailure("RegexTransformationStrategy: Input is too long.");
    case RegexOutcome::tooMuchWork:
        return softFailure("RegexTransformationStrategy: Matching takes too long.");
    case RegexOutcome::noMatch:
        return softFailure("RegexTransformationStrategy: Failed to match regex.");
    case RegexOutcome::matched:
        break;
    }
    // Entry 0 is the whole match, so a pattern with one group gives two entries, and 2 is already
    // out of bounds.
    if (output_ >= match.groups.size())
        return softFailure("RegexTransformationStrategy: Invalid output (out of bounds).");
    return TransformationData::output(std::move(match.groups[output_]));
}

ConfigResult RegexTransformationStrategy::configure(const Json::Value& description) {
    IdentityTransformationStrategy::configure(description);
    if (!description.isObject())
        return ConfigResult::failure("RegexTransformationStrategy: Must be an object.");
    if (!description.isMember("regex"))
        return ConfigResult::failure("RegexTransformationStrategy: No regex found.");
    const Json::Value& regex = description["regex"];
    if (!regex.isString())
        return ConfigResult::failure("RegexTransformationStrategy: Regex is not a string.");
    regex_ = regex.asString();
    // A missing member reads as JSON null, which is not an integer, so output_ then keeps its
    // value, 0 on a new object. A given -1 becomes 4294967295, which transform() refuses as out of
    // bounds.
    const Json::Value& output = description["output"];
    if (output.isInt())
        output_ = static_cast<std::uint32_t>(output.asInt());
    return ConfigResult::success();
}

ConfigResult RegexTransformationStrategy::configureCut(const Json::Value& description, std::string_view strategyName,
                                                       std::span<const CutVariant> variants) {
    IdentityTransformationStrategy::configure(description);
    ConfigResult answer = readCutPattern(description, strategyName, variants, regex_);
    // Group 1 is selected only once a pattern was accepted; on failure output_ stays as it was.
    if (answer.ok)
        output_ = 1;
    return answer;
}

}  // namespace korvane
