/*
 * Reads typed values out of a parsed JSON dictionary and turns missing or ill-typed entries into
 * errors. The public getters first settle whether the entry exists, then check its type, and write
 * the caller's value as the last step. Scalar getters do this themselves, while points and
 * rectangles go through a shared template that takes either an array or an object with named
 * members. That template calls back into the float getter for object members, so member errors are
 * worded there.
 */
#include "BarcodeScanner/KVDictionaryReaders.h"

#include "BarcodeScanner/KBSError.h"
#include "platform/JsonDictionary.h"

#include <array>
#include <optional>

namespace {

using korvane::platform::PlatformError;

// Puts the key in single quotes before the text, so key "zoom" with "must be numeric" gives
// "'zoom' must be numeric".
std::string quoted(const std::string& key, const char* rest) {
    return "'" + key + "' " + rest;
}

// The entry, or the outcome when there is none: absent optional entries succeed.
const Json::Value* entryOrOutcome(const Json::Value& dictionary, const std::string& key, bool required,
                                  PlatformError* error, bool* outcome) {
    // A null pointer is the one sign of absence; an entry that is there but has the wrong type
    // comes back non-null and is judged by the caller.
    const Json::Value* entry = korvane::platform::dictionaryEntry(dictionary, key);
    // The outcome is written just when null is returned, so callers may read it in that case
    // alone.
    if (entry)
        return entry;
    *outcome = !required;
    if (required)
        KVSetInvalidArgError(error, quoted(key, "does not exist"));
    return nullptr;
}

// Array elements are read as numbers without a type check of their own, as numeric
// strings are accepted; elements with no numeric reading fail the whole value.
template <size_t N>
std::optional<std::array<float, N>> floatsOfArray(const Json::Value& array) {
    // The size must match exactly: for a point, arrays of 1 or 3 elements are refused before an
    // element is read.
    if (array.size() != N)
        return std::nullopt;
    std::array<float, N> values{};
    for (Json::ArrayIndex i = 0; i < N; ++i) {
        // With N = 2, [1, "2.5"] yields 1 and 2.5, whereas an element without a numeric reading
        // discards the values already read.
        const auto number = korvane::platform::numericValue(array[i]);
        if (!number)
            return std::nullopt;
        values[i] = static_cast<float>(*number);
    }
    return values;
}

// Fills the output in one assignment after all N numbers were read, so a failure halfway leaves it
// alone. An absent optional entry returns true with the output unwritten, which means that true
// alone does not prove a value was read.
template <size_t N>
bool readFloats(const Json::Value& dictionary, const std::string& key, const std::array<const char*, N>& members,
                const char* message, bool required, PlatformError* error, std::array<float, N>* out) {
    bool outcome = false;
    const Json::Value* entry = entryOrOutcome(dictionary, key, required, error, &outcome);
    if (!entry)
        return outcome;
    if (entry->isArray()) {
        const auto values = floatsOfArray<N>(*entry);
        if (!values) {
            KVSetInvalidArgError(error, quoted(key, message));
            return false;
        }
        *out = *values;
        return true;
    }
    if (!entry->isObject()) {
        KVSetInvalidArgError(error, quoted(key, message));
        return false;
    }
    // Members are always required, even when the entry itself is optional. {"x": 1} for a point
    // therefore fails with "'y' does not exist", naming the member and not the outer key.
    std::array<float, N> values{};
    for (size_t i = 0; i < N; ++i)
        if (!KVGetFloat(*entry, members[i], &values[i], true, error))
            return false;
    *out = values;
    return true;
}

} // namespace

// A null error pointer drops the message; the false result still tells the caller about the
// failure.
void KVSetInvalidArgError(PlatformError* error, const std::string& message) {
    if (error)
        *error = KBSMakeError(1, message);
}

bool KVGetFloat(const Json::Value& dictionary, const std::string& key, float* value, bool required,
                PlatformError* error) {
    bool outcome = false;
    const Json::Value* entry = entryOrOutcome(dictionary, key, required, error, &outcome);
    if (!entry)
        return outcome;
    // Stricter than array elements: the type is checked first, so a numeric string is refused
    // here. It also makes the dereference below rely on a number already confirmed.
    if (!korvane::platform::isNumber(*entry)) {
        KVSetInvalidArgError(error, quoted(key, "must be numeric"));
        return false;
    }
    *value = static_cast<float>(*korvane::platform::numericValue(*entry));
    return true;
}

bool KVGetBool(const Json::Value& dictionary, const std::string& key, bool* value, bool required,
               PlatformError* error) {
    bool outcome = false;
    const Json::Value* entry = entryOrOutcome(dictionary, key, required, error, &outcome);
    if (!entry)
        return outcome;
    // The platform helper decides what counts as a boolean; an empty result means the entry has no
    // such reading.
    const auto truth = korvane::platform::booleanValue(*entry);
    if (!truth) {
        KVSetInvalidArgError(error, quoted(key, "must be boolean"));
        return false;
    }
    *value = *truth;
    return true;
}

bool KVGetString(const Json::Value& dictionary, const std::string& key, std::string* value, bool required,
                 PlatformError* error) {
    bool outcome = false;
    const Json::Value* entry = entryOrOutcome(dictionary, key, required, error, &outcome);
    if (!entry)
        return outcome;
    if (!entry->isString()) {
        KVSetInvalidArgError(error, quoted(key, "must be a string"));
        return false;
    }
    *value = entry->asString();
    return true;
}

bool KVGetPoint(const Json::Value& dictionary, const std::string& key, KBSPoint* value, bool required,
                PlatformError* error) {
    std::array<float, 2> values{};
    // Presence is looked up separately because readFloats also succeeds for an absent optional
    // entry, and its zeros would then overwrite the caller's default.
    const bool present = korvane::platform::dictionaryEntry(dictionary, key) != nullptr;
    if (!readFloats<2>(dictionary, key, {"x", "y"}, "must either be an object, or an array of size 2", required,
                       error, &values))
        return false;
    if (present)
        *value = {values[0], values[1]};
    return true;
}

bool KVGetRect(const Json::Value& dictionary, const std::string& key, KBSRect* value, bool required,
               PlatformError* error) {
    // The order x, y, width, height is shared by the array form, the member list and the final
    // assignment, so [10, 20, 30, 40] means width 30 and height 40.
    std::array<float, 4> values{};
    const bool present = korvane::platform::dictionaryEntry(dictionary, key) != nullptr;
    if (!readFloats<4>(dictionary, key, {"x", "y", "width", "height"},
                       "must either be an object, or an array of size 4", required, error, &values))
        return false;
    if (present)
        *value = {values[0], values[1], values[2], values[3]};
    return true;
}
