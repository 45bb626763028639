/*
 * Reads GS1 element values from the front of a shared StringRef, checks them and adds them to the
 * Result both as raw text and as a JSON value. Variable-length checkers first look for the
 * separator that ends the value; fixed-length ones cut off a set number of characters. A checker
 * finishes its tests before it adds a field and moves the remaining text as its last step, so a
 * failed value leaves fields and position untouched. SSCC and GTIN share identifierDigits for
 * their length, digit and check digit tests.
 */
#include "parser/Gs1FieldParser.h"

#include "base/KbCalendar.h"
#include "parser/AsciiText.h"
#include "parser/EscapeLineBreak.h"
#include "parser/Gs1AiParser.h"
#include "parser/Result.h"

#include <json/value.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

namespace korvane {

namespace {

constexpr char kGroupSeparator = '\x1d';
// Any number of up to 19 digits fits an unsigned 64-bit integer.
constexpr std::size_t kMaxIntegerDigits = 19;

bool fail(Result& result, std::string message) {
    result.fail(std::move(message));
    return false;
}

int twoDigits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// The caller must already have checked that there are at most 19 characters and that all are
// digits; neither is tested here, and a longer number could wrap around.
std::uint64_t unsignedValue(StringRef digits) {
    std::uint64_t value = 0;
    for (const char c : digits.view())
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

// Small numbers stay JSON integers; larger ones keep every digit as unsigned 64-bit.
Json::Value jsonInteger(std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<Json::Int>::max()))
        return Json::Value(static_cast<Json::Int>(value));
    return Json::Value(static_cast<Json::UInt64>(value));
}

std::string unexpectedCharacter(char c) {
    char code[3];
    // Without the cast, a byte from 0x80 up would be sign-extended where char is signed: 0xe9
    // would print as ffffffe9 and be cut to ff by the three-byte buffer.
    std::snprintf(code, sizeof code, "%02x", static_cast<unsigned char>(c));
    return "unexpected character '" + escapeLineBreak(c) + "' (ASCII 0x" + code + ") found";
}

// A GS ends a value when the machine-readable form is on, a "(" when the human-readable one is.
const char* findSeparator(StringRef remaining, const Gs1AiParser& parser) {
    // With both forms switched off nothing matches, and the value runs to the end of the data.
    // With the human-readable form on, a "(" ends the value even though character set 82 contains
    // it.
    const char* const found = std::find_if(remaining.begin, remaining.end, [&parser](char c) {
        return (c == kGroupSeparator && parser.allowMachineReadableCodes()) ||
               (c == '(' && parser.allowHumanReadableCodes());
    });
    return found == remaining.end ? nullptr : found;
}

// The value runs to the separator or to the end of the data.
StringRef valueBefore(const char* separator, StringRef remaining) {
    return {remaining.begin, separator != nullptr ? separator : remaining.end};
}

// A GS is used up with the value it ends; a "(" stays for the next element.
StringRef restAfter(StringRef value, const char* separator, StringRef remaining) {
    const bool usesSeparator = separator != nullptr && *separator == kGroupSeparator;
    return remaining.dropPrefix(value.size() + (usesSeparator ? 1 : 0));
}

bool checkDigitMatches(StringRef digits, Result& result) {
    const char expected = *(digits.end - 1);
    const char computed = gs1CheckDigit(digits.begin, digits.end - 1);
    if (expected == computed)
        return true;
    return fail(result, std::string("check digit mismatch. Expected ") + expected + " but got " + computed + ".");
}

// The digits of an identifier that ends with its check digit, or nothing once the
// result is marked failed.
std::optional<StringRef> identifierDigits(StringRef remaining, std::size_t length, Result& result) {
    if (remaining.size() < length) {
        fail(result, "invalid field length");
        return std::nullopt;
    }
    const StringRef digits = remaining.prefix(length);
    // Must come before the check digit test, whose sum takes the characters to be digits.
    if (!allAsciiDigits(digits)) {
        fail(result, "identifier data must be numerical");
        return std::nullopt;
    }
    if (!checkDigitMatches(digits, result))
        return std::nullopt;
    return digits;
}

int currentYear() {
    tm now{};
    kbLocalTime(std::time(nullptr), &now);
    return now.tm_year + 1900;
}

}  // namespace

bool Gs1FieldParser::validateField(const std::string& name, std::size_t minLength, std::size_t maxLength,
                                   Result& result, StringRef& remaining, const Gs1AiParser& parser,
                                   Gs1CharacterSet characterSet) {
    const char* const separator = findSeparator(remaining, parser);
    const StringRef value = valueBefore(separator, remaining);
    // The separator has been found before the length is judged, so an overlong value fails instead
    // of being cut at maxLength.
    if (value.size() < minLength || value.size() > maxLength)
        return fail(result, "invalid field length");
    if (const char* const invalid = gs1FirstInvalidCharacter(value.begin, value.end, characterSet))
        return fail(result, unexpectedCharacter(*invalid));
    const std::string text = value.str();
    result.addField(name, text, Json::Value(text));
    remaining = restAfter(value, separator, remaining);
    return true;
}

// A GS is an ordinary character here: within the first `length` characters it fails the set test,
// and after them it stays at the front of `remaining`.
bool Gs1FieldParser::validateFixedField(const std::string& name, std::size_t length, Result& result,
                                        StringRef& remaining, Gs1CharacterSet characterSet) {
    if (remaining.size() < length)
        return fail(result, "invalid field length");
    const StringRef value = remaining.prefix(length);
    if (const char* const invalid = gs1FirstInvalidCharacter(value.begin, value.end, characterSet))
        return fail(result, unexpectedCharacter(*invalid));
    const std::string text = value.str();
    result.addField(name, text, Json::Value(text));
    remaining = remaining.dropPrefix(length);
    return true;
}

bool Gs1FieldParser::validateInteger(const std::string& name, std::size_t minLength, std::size_t maxLength,
                                     Result& result, StringRef& remaining, const Gs1AiParser& parser) {
    const char* const separator = findSeparator(remaining, parser);
    const StringRef value = valueBefore(separator, remaining);
    // The 19-digit cap overrides a larger maxLength, so that unsignedValue cannot overflow.
    if (value.size() < minLength || value.size() > std::min(maxLength, kMaxIntegerDigits))
        return fail(result, "invalid field length");
    if (!allAsciiDigits(value))
        return fail(result, "field data must be numeric");
    // The raw text keeps leading zeros that the number loses: 007 is added as the text 007 with
    // the value 7.
    result.addField(name, value.str(), jsonInteger(unsignedValue(value)));
    remaining = restAfter(value, separator, remaining);
    return true;
}

bool Gs1FieldParser::validateFixedInteger(const std::string& name, std::size_t length, Result& result,
                                          StringRef& remaining) {
    if (remaining.size() < length || length > kMaxIntegerDigits)
        return fail(result, "invalid field length");
    const StringRef value = remaining.prefix(length);
    if (!allAsciiDigits(value))
        return fail(result, "field data must be numeric");
    result.addField(name, value.str(), jsonInteger(unsignedValue(value)));
    remaining = remaining.dropPrefix(length);
    return true;
}

bool Gs1FieldParser::validateDecimal(const std::string& name, std::size_t digits, Result& result,
                                     StringRef& remaining) {
    if (remaining.size() < 1 + digits)
        return fail(result, "invalid field length");
    // The indicator gives the number of decimal places. With the name 310, six digits and the data
    // 2001234, the indicator is 2 and the digits are 001234, so the fields are 3102 with 001234
    // and 310x with 12.34.
    const char indicator = *remaining.begin;
    const StringRef value = remaining.slice(1, 1 + digits);
    if (!isAsciiDigit(indicator) || !allAsciiDigits(value))
        return fail(result, "quantity must be numerical");
    const std::string text = decimalText(value.view(), static_cast<std::size_t>(indicator - '0'));
    result.addField(name + indicator, value.str(), Json::Value(text));
    result.addField(name + "x", text, Json::Value(text));
    remaining = remaining.dropPrefix(1 + digits);
    return true;
}

bool Gs1FieldParser::validateSscc(const std::string& ai, Result& result, StringRef& remaining,
                                  const Gs1AiParser&) {
    constexpr std::size_t length = 18;
    const std::optional<StringRef> identifier = identifierDigits(remaining, length, result);
    if (!identifier)
        return false;
    const StringRef digits = *identifier;

    // The extension digit also tells how long the company prefix is taken to be.
    const char extension = *digits.begin;
    Json::Value parsed(Json::objectValue);
    parsed["extension_digit"] = std::string(1, extension);
    // By the formula below, 9 would leave a prefix of no digits, so that key is left out and all
    // sixteen digits go to the serial reference.
    if (extension == '9') {
        parsed["serial_reference"] = digits.slice(1, 17).str();
    } else {
        // Each step up in the extension digit shortens the prefix by one: 0 gives nine digits,
        // while 3 gives six, at positions 1 to 6, and leaves ten for the serial reference.
        // Position 17, the check digit, is in neither part.
        const std::size_t prefixEnd = 1 + 9 - static_cast<std::size_t>(extension - '0');
        parsed["company_prefix"] = digits.slice(1, prefixEnd).str();
        parsed["serial_reference"] = digits.slice(prefixEnd, 17).str();
    }
    result.addField(ai, digits.str(), std::move(parsed));
    remaining = remaining.dropPrefix(length);
    return true;
}

bool Gs1FieldParser::validateGtin(const std::string& ai, Result& result, StringRef& remaining,
                                  const Gs1AiParser&) {
    constexpr std::size_t length = 14;
    const std::optional<StringRef> identifier = identifierDigits(remaining, length, result);
    if (!identifier)
        return false;
    const StringRef digits = *identifier;

    Json::Value parsed(Json::objectValue);
    const char indicator = *digits.begin;
    if (indicator != '0')
        parsed["indicator"] = indicator - '0';
    // The split is fixed at seven and five digits; with the indicator and the check digit that
    // makes fourteen.
    parsed["company_prefix"] = digits.slice(1, 8).str();
    parsed["item_reference"] = digits.slice(8, 13).str();
    result.addField(ai, digits.str(), std::move(parsed));
    remaining = remaining.dropPrefix(length);
    return true;
}

bool Gs1FieldParser::validateDate(const std::string& ai, Result& result, StringRef& remaining,
                                  const Gs1AiParser&) {
    constexpr std::size_t length = 6;
    if (remaining.size() < length)
        return fail(result, "invalid field length");
    const StringRef digits = remaining.prefix(length);
    if (!allAsciiDigits(digits))
        return fail(result, "date field must be numeric");
    const int year = twoDigits(digits.begin);
    const int month = twoDigits(digits.begin + 2);
    const int day = twoDigits(digits.begin + 4);
    // A day of 00 stands for the whole month; the day is not held against the month's length.
    if (month < 1 || month > 12 || day > 31)
        return fail(result, "invalid date");

    Json::Value parsed(Json::objectValue);
    parsed["year"] = dateYear(year, currentYear());
    parsed["month"] = month;
    // A whole-month date carries no "day" key at all, which a reader of the result must expect.
    if (day != 0)
        parsed["day"] = day;
    result.addField(ai, digits.str(), std::move(parsed));
    remaining = remaining.dropPrefix(length);
    return true;
}

// Picks the century that keeps the difference to the current year between -49 and 50. In 2024, 74
// differs by 50 and stays 2074, while 75 differs by 51 and becomes 1975; in 2070, 20 differs by
// -50 and becomes 2120.
int Gs1FieldParser::dateYear(int twoDigitYear, int currentYear) {
    const int century = currentYear / 100 * 100;
    const int difference = twoDigitYear - currentYear % 100;
    if (difference >= 51)
        return century + twoDigitYear - 100;
    if (difference <= -50)
        return century + twoDigitYear + 100;
    return century + twoDigitYear;
}

// Places the point by counting from the right. 001234 with 2 places gives 0012.34 and then 12.34;
// 5 with 3 places is padded to 0.005. Trailing zeros stay, so 001200 with 2 places gives 12.00.
std::string Gs1FieldParser::decimalText(std::string_view digits, std::size_t places) {
    std::string text;
    if (places == 0)
        text = digits;
    else if (places < digits.size())
        text = std::string(digits.substr(0, digits.size() - places)) + "." +
               std::string(digits.substr(digits.size() - places));
    else
        text = "0." + std::string(places - digits.size(), '0') + std::string(digits);

    const std::size_t firstKept = text.find_first_not_of('0');
    // Happens only when the text has no point, as with 000 and 0 places; 000 with 2 places still
    // has its point and gives 0.00.
    if (firstKept == std::string::npos)
        return "0";
    const std::string kept = text.substr(firstKept);
    // Stripping zeros also takes a single one before the point, so it is put back: 0.005 becomes
    // .005 and then 0.005 again.
    return kept.front() == '.' ? "0" + kept : kept;
}

}  // namespace korvane
