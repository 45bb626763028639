/*
 * Runs a parser over one input and picks a text out of its result. The configuration supplies the
 * parser kind and a path: the first name selects a result field, and further names descend through
 * the members of its parsed JSON. A path of one name goes through fieldText, which can fall back
 * on the raw string; a longer one goes through childResult, which sees only the parsed value. Both
 * turn JSON into text with valueText.
 */
#include "parser/ParserTransformationStrategy.h"

#include "parser/ParserFactory.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>

namespace korvane {

namespace {

struct ParserName {
    std::string_view name;
    ResultStatus kind;
};

// Names are compared exactly, including case.
constexpr ParserName kParserNames[] = {
    {"gs1ai", ResultStatus::gs1Ai}, {"hibc", ResultStatus::hibc},       {"dlid", ResultStatus::dlid},
    {"mrtd", ResultStatus::mrtd},   {"swissqr", ResultStatus::swissQr},
};

constexpr std::string_view kNoInputs = "ParserTransformationStrategy: No inputs found.";

// A parser strategy reads the first of its inputs: a description must give one.
bool describesInputs(const Json::Value& description) {
    if (!description.isMember("inputs"))
        return false;
    const Json::Value& inputs = description["inputs"];
    // Only an empty array is turned down here; a value that is no array counts as given.
    return !inputs.isArray() || !inputs.empty();
}

}  // namespace

TransformationData ParserTransformationStrategy::transform(std::span<const TransformationData> localInputs,
                                                           std::span<const TransformationData>) const {
    if (localInputs.empty())
        return TransformationData::failure(std::string(kNoInputs));
    // The interface's kinds are the data formats plus one.
    const std::unique_ptr<Parser> parser = createParser(static_cast<KpParserType>(parserKind_) + 1);
    if (parser == nullptr)
        return TransformationData::failure("ParserTransformationStrategy: Invalid parser.");
    const std::string& data = localInputs.front().byteValue;
    const std::unique_ptr<Result> result = parser->parse(data.data(), data.data() + data.size());
    // What depends on the data, such as a failed parse or an absent field, goes through
    // softFailure; a missing input, parser or path is a plain failure.
    if (!result->isOk())
        return softFailure(result->errorMessage());
    // An object not yet configured has no path, and configure also accepts an empty array of
    // names; both end here.
    if (fieldPath_.empty())
        return TransformationData::failure("Must contain field");
    const ResultField* field = result->findField(fieldPath_.front());
    if (field == nullptr)
        return softFailure("Field was not found");
    // A path of one name yields the field's text even when that is empty.
    if (fieldPath_.size() == 1)
        return TransformationData::output(fieldText(*field));

    // Works on a copy, since each step of the loop replaces the value by one of its members. For
    // the path name, primary, an array holding DOE is left and gives the text DOE.
    Json::Value value = field->parsed;
    for (auto name = std::next(fieldPath_.begin()); name != fieldPath_.end(); ++name) {
        if (!value.isObject())
            return softFailure("Field was not an object -> child field was not found");
        // The member is copied before the assignment replaces the object that holds it. An absent
        // member becomes an empty string, which childResult reports if this was the last name and
        // the object test above if more names follow.
        value = value.isMember(*name) ? Json::Value(value[*name]) : Json::Value("");
    }
    return childResult(value);
}

ConfigResult ParserTransformationStrategy::configure(const Json::Value& description) {
    if (!description.isObject())
        return ConfigResult::failure("ParserTransformationStrategy: Must be an object.");
    if (!description.isMember("parser"))
        return ConfigResult::failure("ParserTransformationStrategy: No parser found.");
    const Json::Value& parserName = description["parser"];
    if (!parserName.isString())
        return ConfigResult::failure("ParserTransformationStrategy: Parser is not a string.");
    const auto named = std::find_if(std::begin(kParserNames), std::end(kParserNames),
                                    [&parserName](const ParserName& p) { return p.name == parserName.asString(); });
    if (named == std::end(kParserNames))
        return ConfigResult::failure("ParserTransformationStrategy: Invalid parser.");
    // Stored before the field is looked at, so a description that fails further down still changes
    // the parser kind.
    parserKind_ = named->kind;

    if (!description.isMember("field"))
        return ConfigResult::failure("ParserTransformationStrategy: Must contain field");
    // Without this, the names of an earlier configuration would stay in front of the new ones. An
    // item that is no string ends the loop with the names before it kept.
    fieldPath_.clear();
    const Json::Value& field = description["field"];
    if (field.isArray()) {
        for (const Json::Value& name : field) {
            if (!name.isString())
                return ConfigResult::failure("ParserTransformationStrategy: Field item is not a string.");
            fieldPath_.push_back(name.asString());
        }
    } else if (field.isString()) {
        fieldPath_.push_back(field.asString());
    } else {
        return ConfigResult::failure("ParserTransformationStrategy: Field is not an array or string.");
    }
    if (!describesInputs(description))
        return ConfigResult::failure(std::string(kNoInputs));
    return ConfigResult::success();
}

TransformationData ParserTransformationStrategy::childResult(const Json::Value& value) const {
    // Covers a member that is absent as well as one that holds an empty string. An empty array is
    // not caught and gives an empty output.
    if (value.isString() && value.asString().empty())
        return softFailure("Child field was not found");
    return TransformationData::output(valueText(value));
}

std::string ParserTransformationStrategy::fieldText(const ResultField& field) {
    // Raw 740812 with the parts 74, 8 and 12 gives 74/8/12, without leading zeros. An object that
    // is no complete date, such as a name or a date lacking its day, yields no text and falls back
    // on the raw string.
    if (field.parsed.isObject()) {
        std::string text = valueText(field.parsed);
        if (!text.empty())
            return text;
    }
    return field.rawString;
}

std::string ParserTransformationStrategy::valueText(const Json::Value& value) {
    if (value.isString())
        return value.asString();
    if (value.isArray()) {
        std::string text;
        // Strings are joined without a separator, so ANNA and MARIA give ANNAMARIA; other elements
        // are passed over.
        for (const Json::Value& element : value) {
            if (element.isString())
                text += element.asString();
        }
        return text;
    }
    if (!value.isObject())
        return {};
    // On a const value, operator[] gives a null value for an absent member and inserts nothing,
    // but it must not be used on a number or boolean, hence the object test before it.
    const Json::Value& year = value["year"];
    const Json::Value& month = value["month"];
    const Json::Value& day = value["day"];
    // The parsers write dates as integers; anything else is no date.
    if (!year.isInt() || !month.isInt() || !day.isInt())
        return {};
    return std::to_string(year.asInt()) + "/" + std::to_string(month.asInt()) + "/" + std::to_string(day.asInt());
}

}  // namespace korvane
