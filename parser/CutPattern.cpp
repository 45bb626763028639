/*
 * Turns the JSON description of a cut into the text of a regular expression. readCutPattern finds
 * the variant by its type, then fills the length or the escaped characters into that variant's
 * template. The pattern is assigned only once its member has passed its checks, and nothing after
 * that can return a failure.
 */
#include "parser/CutPattern.h"

#include <algorithm>

namespace korvane {

namespace {

// Replaces each "#", however many the template has: "^.{#}" with the value 3 becomes "^.{3}".
std::string fillIn(std::string_view pattern, std::string_view value) {
    std::string filled;
    for (const char c : pattern) {
        if (c == '#')
            filled += value;
        else
            filled += c;
    }
    return filled;
}

}  // namespace

ConfigResult readCutPattern(const Json::Value& description, std::string_view strategyName,
                            std::span<const CutVariant> variants, std::string& pattern) {
    const auto failure = [strategyName](std::string_view message) {
        return ConfigResult::failure(std::string(strategyName) + ": " + std::string(message));
    };
    if (!description.isObject())
        return failure("Must be an object.");
    if (!description.isMember("type"))
        return failure("No type found.");
    const Json::Value& type = description["type"];
    if (!type.isString())
        return failure("Type is not a string.");
    const auto variant = std::find_if(variants.begin(), variants.end(),
                                      [&type](const CutVariant& v) { return v.type == type.asString(); });
    if (variant == variants.end())
        return failure("Invalid type.");

    // The length wins when both members are present; the characters are then not even checked.
    if (description.isMember("length")) {
        const Json::Value& length = description["length"];
        if (!length.isInt())
            return failure("Length is not an int.");
        // Written with its sign: a negative count makes a pattern that does not compile.
        pattern = fillIn(variant->lengthPattern, std::to_string(length.asInt()));
        return ConfigResult::success();
    }
    if (description.isMember("characters")) {
        const Json::Value& characters = description["characters"];
        if (!characters.isString())
            return failure("Characters is not a string.");
        pattern = fillIn(variant->charactersPattern, escapeBracketCharacters(characters.asString()));
        return ConfigResult::success();
    }
    return failure("Must contain either length or characters.");
}

std::string escapeBracketCharacters(std::string_view characters) {
    std::string escaped;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // A caret is special only in first place, and a hyphen is literal in last place, so "^a-"
        // becomes "\^a-" while "a-b" becomes "a\-b". The position in the input decides, not the
        // one in the escaped text.
        const char c = characters[i];
        // "[" too: inside a bracket expression "[:", "[." and "[=" open class names.
        const bool needsEscape = c == '\\' || c == ']' || c == '[' || (c == '^' && i == 0) ||
                             (c == '-' && i + 1 < characters.size());
        if (needsEscape)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace korvane
