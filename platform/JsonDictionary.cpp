/*
 * Reads jsoncpp values under the platform's rules, where booleans count as numbers. numericValue
 * is the widest reading and also parses strings through leadingDecimal; booleanValue leaves
 * strings out. valuesEqual builds on isNumber, numericValue and dictionaryEntry and calls itself
 * for nested values.
 */
#include "platform/JsonDictionary.h"

#include <cctype>
#include <charconv>

namespace korvane::platform {

namespace {

// Takes the sign by hand, because from_chars accepts no leading plus, then lets from_chars stop at
// the first character that doesn't fit: " -1.5e2px" gives -150.
double leadingDecimal(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    bool negative = false;
    if (start < text.size() && (text[start] == '+' || text[start] == '-'))
        negative = text[start++] == '-';
    // Only digits or a point may start it: no "inf", "nan" or a second sign.
    if (start >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[start])) || text[start] == '.'))
        return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value,
                                              std::chars_format::general);
    // Nothing was consumed, as with a lone point.
    if (end == text.data() + start)
        return 0;
    if (error == std::errc::result_out_of_range && value == 0)
        return 0;
    return negative ? -value : value;
}

// Goes by the stored type, not the value: 2.0 held as a real is not whole and is compared as a
// double.
bool isWhole(const Json::Value& value) {
    return value.type() == Json::intValue || value.type() == Json::uintValue;
}

} // namespace

const Json::Value* dictionaryEntry(const Json::Value& dictionary, const std::string& key) {
    // jsoncpp's find accepts only objects and null, so other types must be turned away first.
    if (!dictionary.isObject())
        return nullptr;
    // Passing both ends of the key lets it contain zero bytes.
    return dictionary.find(key.data(), key.data() + key.size());
}

bool isNumber(const Json::Value& value) {
    return value.isNumeric() || value.isBool();
}

std::optional<double> numericValue(const Json::Value& value) {
    if (value.isBool())
        return value.asBool() ? 1.0 : 0.0;
    if (value.isNumeric())
        return value.asDouble();
    if (value.isString())
        return leadingDecimal(value.asString());
    return std::nullopt;
}

std::optional<bool> booleanValue(const Json::Value& value) {
    if (value.isBool())
        return value.asBool();
    if (value.isNumeric())
        return value.asDouble() != 0;
    return std::nullopt;
}

bool valuesEqual(const Json::Value& a, const Json::Value& b) {
    if (isNumber(a) && isNumber(b)) {
        // Integers compare exactly; a double cannot hold every 64-bit integer.
        if (isWhole(a) && isWhole(b)) {
            if (a.isInt64() && b.isInt64())
                return a.asInt64() == b.asInt64();
            // Reached when at least one side exceeds the signed range. A negative number is no
            // UInt64, so -1 never matches 18446744073709551615, which shares its bits.
            return a.isUInt64() && b.isUInt64() && a.asUInt64() == b.asUInt64();
        }
        return *numericValue(a) == *numericValue(b);
    }
    if (a.isArray() && b.isArray()) {
        if (a.size() != b.size())
            return false;
        for (Json::ArrayIndex i = 0; i < a.size(); ++i)
            if (!valuesEqual(a[i], b[i]))
                return false;
        return true;
    }
    if (a.isObject() && b.isObject()) {
        if (a.size() != b.size())
            return false;
        // Keys are unique, so with equal sizes it is enough to find each entry of a in b. A key
        // holding null differs from a missing key, for which the lookup returns a null pointer.
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string key = it.name();
            const Json::Value* other = dictionaryEntry(b, key);
            if (!other || !valuesEqual(*it, *other))
                return false;
        }
        return true;
    }
    return a == b;
}

} // namespace korvane::platform
