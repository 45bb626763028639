/*
 * Joins the local inputs, builds a fill of just the missing bytes and puts it before or after the
 * text. The three settings come from configure, which checks and stores them one by one. Until a
 * padding is set, transform fails even for a text that is long enough.
 */
#include "parser/PadTransformationStrategy.h"

#include <string_view>
#include <utility>

namespace korvane {

namespace {

constexpr std::string_view kEmptyPadding = "PadTransformationStrategy: Padding can not be of length 0.";

}  // namespace

TransformationData PadTransformationStrategy::transform(std::span<const TransformationData> localInputs,
                                                        std::span<const TransformationData>) const {
    if (padding_.empty())
        return TransformationData::failure(std::string(kEmptyPadding));
    std::string text = joinedText(localInputs);
    // Past this point the text is shorter than the length, so the subtraction cannot wrap.
    if (text.size() >= length_)
        return TransformationData::output(std::move(text));
    const std::size_t shortfall = length_ - text.size();
    std::string fill(shortfall, '\0');
    // For the text xyz, length 8 and padding ab, the shortfall is 5 and the fill ababa, which
    // gives ababaxyz or xyzababa.
    for (std::size_t i = 0; i < shortfall; ++i)
        fill[i] = padding_[i % padding_.size()];
    return TransformationData::output(padPosition_ == PadPosition::start ? fill + text : text + fill);
}

ConfigResult PadTransformationStrategy::configure(const Json::Value& description) {
    // The base class gets the description ahead of the checks below, so even one they reject
    // reaches it.
    IdentityTransformationStrategy::configure(description);
    if (!description.isObject())
        return ConfigResult::failure("PadTransformationStrategy: Must be an object.");
    if (!description.isMember("type"))
        return ConfigResult::failure("PadTransformationStrategy: No type found.");
    const Json::Value& type = description["type"];
    if (!type.isString())
        return ConfigResult::failure("PadTransformationStrategy: Type is not a string.");
    if (type.asString() == "padStart")
        padPosition_ = PadPosition::start;
    else if (type.asString() == "padEnd")
        padPosition_ = PadPosition::end;
    else
        return ConfigResult::failure("PadTransformationStrategy: Invalid type.");

    if (!description.isMember("length"))
        return ConfigResult::failure("PadTransformationStrategy: No length found.");
    const Json::Value& length = description["length"];
    // JsonCpp's isInt also takes a real number without a fraction: 8.0 passes, while 8.5 and
    // 3000000000 do not.
    if (!length.isInt())
        return ConfigResult::failure("PadTransformationStrategy: Length is not an int.");
    // Lengths are byte counts: a negative one would be read as some four thousand million.
    if (length.asInt() < 0)
        return ConfigResult::failure("PadTransformationStrategy: Length can not be negative.");
    // Zero is accepted and leaves every text as it is.
    length_ = static_cast<std::uint32_t>(length.asInt());

    if (!description.isMember("padding"))
        return ConfigResult::failure("PadTransformationStrategy: No padding found.");
    const Json::Value& padding = description["padding"];
    if (!padding.isString())
        return ConfigResult::failure("PadTransformationStrategy: Padding is not a string.");
    // With an empty padding, the modulo in transform would divide by zero.
    if (padding.asString().empty())
        return ConfigResult::failure(std::string(kEmptyPadding));
    padding_ = padding.asString();
    return ConfigResult::success();
}

}  // namespace korvane
