#pragma once

#include <json/value.h>

#include <optional>
#include <string>

namespace korvane::platform {

// Dictionaries are JSON objects. The platform's numbers include its booleans (true
// is the number 1, false 0), so the helpers below treat them alike.

// The entry for the key; null when the value is not an object or has no such entry.
const Json::Value* dictionaryEntry(const Json::Value& dictionary, const std::string& key);

// Integers, reals and booleans.
bool isNumber(const Json::Value& value);

// The value as a double: numbers and booleans as themselves; strings by their
// leading decimal number after white space ("  2.5cm" is 2.5, "cm" is 0); nothing for
// values that have no numeric reading (null, arrays, objects).
std::optional<double> numericValue(const Json::Value& value);

// A number or boolean as a truth value: non-zero is true. Nothing for other values.
std::optional<bool> booleanValue(const Json::Value& value);

// Equality where numbers and booleans compare by value (true equals 1, 2 equals
// 2.0), recursively through arrays and objects; everything else as jsoncpp compares.
bool valuesEqual(const Json::Value& a, const Json::Value& b);

} // namespace korvane::platform
