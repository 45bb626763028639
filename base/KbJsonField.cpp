/*
 * Reads one typed member of a JSON object and reports problems as text instead of exceptions.
 * JsonType supplies, for each supported type, the check, the conversion and the word used in
 * messages; kbReadJsonField runs the check before the conversion, so JsonCpp is not asked for a
 * conversion that would throw.
 */
#include "base/KbJsonField.h"

#include <json/json.h>

namespace {

// Left undefined, so a type without a specialisation fails to compile.
template <typename T>
struct JsonType;
template <>
struct JsonType<bool> {
    static constexpr const char* word = "bool";
    static bool accepts(const Json::Value& v) { return v.isBool(); }
    static bool read(const Json::Value& v) { return v.asBool(); }
};
template <>
struct JsonType<int> {
    static constexpr const char* word = "int";
    // Whole numbers within 32 bits, including reals without fraction such as 3.0.
    static bool accepts(const Json::Value& v) { return v.isInt(); }
    // Relies on accepts: 3.5 or a number beyond 32 bits is refused there and does not reach asInt.
    static int read(const Json::Value& v) { return v.asInt(); }
};
template <>
struct JsonType<std::string> {
    static constexpr const char* word = "string";
    static bool accepts(const Json::Value& v) { return v.isString(); }
    static std::string read(const Json::Value& v) { return v.asString(); }
};

}  // namespace

template <typename T>
KbJsonFieldResult<T> kbReadJsonField(const Json::Value& object, const std::string& name,
                                     const std::type_identity_t<T>& defaultValue, bool required) {
    using Type = JsonType<T>;
    using Result = KbJsonFieldResult<T>;
    // Comes before find, which JsonCpp allows only on objects and null.
    if (!object.isObject())
        return Result::failure(std::string("can't retrieve ") + Type::word +
                               "  member from non-object");
    // A member that is present must have the right type even when it is optional: a JSON null
    // gives the type error, not defaultValue.
    if (const Json::Value* member = object.find(name.data(), name.data() + name.size())) {
        if (!Type::accepts(*member))
            return Result::failure(std::string("expected ") + Type::word + " type for field '" +
                                   name + "'");
        return Result::success(Type::read(*member));
    }
    if (required)
        return Result::failure("missing required field '" + name + "'");
    return Result::success(defaultValue);
}

// The template body is visible only here, so each type offered to callers needs an instantiation
// here, matching the extern declarations in the header.
template KbJsonFieldResult<bool> kbReadJsonField<bool>(const Json::Value&, const std::string&,
                                                       const bool&, bool);
template KbJsonFieldResult<int> kbReadJsonField<int>(const Json::Value&, const std::string&,
                                                     const int&, bool);
template KbJsonFieldResult<std::string> kbReadJsonField<std::string>(const Json::Value&,
                                                                     const std::string&,
                                                                     const std::string&, bool);
