#pragma once

#include "parser/Gs1CharacterSet.h"
#include "parser/StringRef.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvane {

class Gs1AiParser;
class Result;

// The GS1 application identifier table and the checkers its entries call. A
// checker reads one element value from the front of `remaining`; on success it
// appends its field or fields, moves `remaining` past what it used (and past a GS
// that ended the value) and returns true; on failure it marks the result failed
// with the reason, appends nothing and returns false.
class Gs1FieldParser {
public:
    using Validator =
        std::function<bool(const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser& parser)>;

    struct AiEntry {
        std::size_t minLength;  // characters that must follow the AI before the validator runs
        Validator validator;
        // The key is the three leading digits of a four-digit AI: the fourth digit
        // (a decimal-point or currency indicator) is the first character of the value.
        bool indicatorDigit;
    };

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    using AiTable = std::unordered_map<std::string, AiEntry, KeyHash, std::equal_to<>>;

    // Built on first use, read-only afterwards; shared by every parser and thread.
    static const AiTable& aiTable();
    static const AiEntry* findAi(std::string_view key);

    // A value of minLength to maxLength characters ending at a separator or the end.
    static bool validateField(const std::string& name, std::size_t minLength, std::size_t maxLength, Result& result,
                              StringRef& remaining, const Gs1AiParser& parser, Gs1CharacterSet characterSet);
    // Exactly `length` characters; no separator is looked for.
    static bool validateFixedField(const std::string& name, std::size_t length, Result& result, StringRef& remaining,
                                   Gs1CharacterSet characterSet);
    // A number of minLength to maxLength digits ending at a separator or the end.
    static bool validateInteger(const std::string& name, std::size_t minLength, std::size_t maxLength,
                                Result& result, StringRef& remaining, const Gs1AiParser& parser);
    // A number of exactly `length` digits.
    static bool validateFixedInteger(const std::string& name, std::size_t length, Result& result,
                                     StringRef& remaining);
    // A decimal-point indicator followed by `digits` digits: two fields, name plus
    // the indicator and name plus "x".
    static bool validateDecimal(const std::string& name, std::size_t digits, Result& result, StringRef& remaining);
    static bool validateSscc(const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser& parser);
    static bool validateGtin(const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser& parser);
    static bool validateDate(const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser& parser);

    // The year of a two-digit year in the window of 50 years behind and 49 ahead
    // of `currentYear`.
    static int dateYear(int twoDigitYear, int currentYear);
    // The decimal text of `digits` with `places` decimal places, without leading zeros.
    static std::string decimalText(std::string_view digits, std::size_t places);

private:
    static AiTable buildAiTable();
};

}  // namespace korvane
