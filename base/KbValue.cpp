/*
 * Converts values between nine types at compile-time-chosen branches, entered through one run-time
 * switch. Assigning reads the source's type tag, casts to the matching concrete class and passes
 * the stored value to a generic conversion, which picks its path from the target type first and
 * the source type second. Lists are converted element by element through the same function, and
 * text is parsed or produced on the way.
 */
#include "base/KbValue.h"

#include "base/KbString.h"

#include <charconv>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

namespace {

template <typename T>
constexpr bool isVector = false;
template <typename E>
constexpr bool isVector<std::vector<E>> = true;

// Calls visitor with the stored value of source in its own type.
template <typename Visitor>
void visitValue(const KbIValue& source, Visitor&& visitor) {
    // Each cast relies on the tag that KbValue's constructors set from their own type. A class
    // derived from KbIValue with a borrowed tag would be read as the wrong object. A tag outside
    // the nine calls no visitor.
    switch (source.type()) {
    case KbValueType::Bool: visitor(static_cast<const KbValue<bool>&>(source).value); break;
    case KbValueType::Int: visitor(static_cast<const KbValue<int32_t>&>(source).value); break;
    case KbValueType::Int64: visitor(static_cast<const KbValue<int64_t>&>(source).value); break;
    case KbValueType::UInt: visitor(static_cast<const KbValue<uint32_t>&>(source).value); break;
    case KbValueType::Float: visitor(static_cast<const KbValue<float>&>(source).value); break;
    case KbValueType::String: visitor(static_cast<const KbValue<std::string>&>(source).value); break;
    case KbValueType::IntVector:
        visitor(static_cast<const KbValue<std::vector<int32_t>>&>(source).value);
        break;
    case KbValueType::FloatVector:
        visitor(static_cast<const KbValue<std::vector<float>>&>(source).value);
        break;
    case KbValueType::StringVector:
        visitor(static_cast<const KbValue<std::vector<std::string>>&>(source).value);
        break;
    }
}

// Formatted stream input in the classic locale: leading blanks skipped, reading stops at the
// first character that cannot continue, 0 without a number, the type's limit on overflow.
// For text it reads one blank-delimited word.
template <typename T>
T readFormatted(const std::string& text) {
    std::istringstream in(text);
    // A new stream takes the global C++ locale, which may group digits or use a decimal comma, so
    // this must come before the read. "1.5" then parses the same everywhere, and "12abc" gives 12.
    in.imbue(std::locale::classic());
    T result{};
    in >> result;
    return result;
}

// Truncates toward zero; NaN gives 0 and values out of range the nearest limit.
template <typename I>
I truncateFloat(float number) {
    if (number != number)
        return 0;
    const double wide = number;
    // The limits are tested before the cast because converting an out-of-range float to an integer
    // is undefined. For int64_t the maximum rounds up to 2^63 as a double, which >= still catches.
    // As int32_t, 3e9 gives 2147483647 and -2.7 gives -2.
    if (wide >= static_cast<double>(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    if (wide <= static_cast<double>(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    return static_cast<I>(number);
}

// printf's %g: six significant digits, no trailing zeros.
std::string formatFloat(float number) {
    // The longest results, such as "-1.17549e-38", fit easily, so the error code is not examined.
    // Precision beyond six digits is lost: 1234567 becomes "1.23457e+06".
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number,
                                   std::chars_format::general, 6).ptr;
    return std::string(buffer, end);
}

// Only the exact texts "false" and "0" are false; the comparison is case-sensitive and does not
// trim. Numbers are true when nonzero.
template <typename S>
bool toBool(const S& source) {
    if constexpr (std::is_same_v<S, std::string>)
        return source != "false" && source != "0";
    else
        return source != 0;
}

template <typename I, typename S>
I toInteger(const S& source) {
    if constexpr (std::is_same_v<S, std::string>)
        return readFormatted<I>(source);
    else if constexpr (std::is_same_v<S, float>)
        // Unsigned targets take the bits of the signed truncation: -1.5 gives 4294967295.
        return static_cast<I>(truncateFloat<std::make_signed_t<I>>(source));
    else
        return static_cast<I>(source);
}

template <typename S>
float toFloat(const S& source) {
    if constexpr (std::is_same_v<S, std::string>)
        return readFormatted<float>(source);
    else
        return static_cast<float>(source);
}

template <typename S>
std::string toText(const S& source);

// Declared ahead because toVector and convert call each other.
template <typename T, typename S>
T convert(const S& source);

// A list converts element by element, and a single value becomes a list of one. Text is cut at
// commas: for integers "1,x,3" gives 1, 0, 3, and the empty text gives an empty list. For a list
// of strings each piece keeps just its first word, so "a b,c" gives "a" and "c".
template <typename E, typename S>
std::vector<E> toVector(const S& source) {
    std::vector<E> result;
    if constexpr (isVector<S>) {
        for (const auto& element : source)
            result.push_back(convert<E>(element));
    } else if constexpr (std::is_same_v<S, std::string>) {
        std::vector<std::string> pieces;
        kbSplit(source, ',', pieces);
        for (const std::string& piece : pieces)
            result.push_back(readFormatted<E>(piece));
    } else {
        result.push_back(convert<E>(source));
    }
    return result;
}

template <typename S>
std::string toText(const S& source) {
    if constexpr (std::is_same_v<S, std::string>) {
        return source;
    } else if constexpr (std::is_same_v<S, bool>) {
        return source ? "true" : "false";
    } else if constexpr (std::is_same_v<S, float>) {
        return formatFloat(source);
    } else if constexpr (isVector<S>) {
        // Joins with the comma that toVector splits at, so the floats 1.5 and 2 give "1.5,2" and
        // read back as the same list.
        std::string joined;
        for (size_t i = 0; i < source.size(); ++i) {
            if (i > 0)
                joined += ',';
            joined += toText(source[i]);
        }
        return joined;
    } else {
        return std::to_string(source);
    }
}

// The order of the branches matters: list and text targets come first, so a list still converts to
// joined text before the rule for lists and single values applies.
template <typename T, typename S>
T convert(const S& source) {
    if constexpr (isVector<T>)
        return toVector<typename T::value_type>(source);
    else if constexpr (std::is_same_v<T, std::string>)
        return toText(source);
    else if constexpr (isVector<S>)
        return T{};  // a list never narrows to a single value
    else if constexpr (std::is_same_v<T, bool>)
        return toBool(source);
    else if constexpr (std::is_same_v<T, float>)
        return toFloat(source);
    else
        return toInteger<T>(source);
}

}  // namespace

template <typename T>
void KbValue<T>::assign(const KbIValue& source) {
    // Converting into a local first lets source be this very object, and leaves value untouched if
    // an allocation throws.
    T converted{};
    visitValue(source, [&converted](const auto& value) { converted = convert<T>(value); });
    value = std::move(converted);
}

// assign is defined only in this file, so each type needs its instantiation here to link. A
// further type also needs a tag, a kbValueTypeOf specialisation, an extern declaration and a case
// in visitValue.
template class KbValue<bool>;
template class KbValue<int32_t>;
template class KbValue<int64_t>;
template class KbValue<uint32_t>;
template class KbValue<float>;
template class KbValue<std::string>;
template class KbValue<std::vector<int32_t>>;
template class KbValue<std::vector<float>>;
template class KbValue<std::vector<std::string>>;
