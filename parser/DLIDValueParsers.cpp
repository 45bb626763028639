/*
 * Turns the raw text of single data elements into JSON values and adds each as a field, keeping
 * the text as it stood on the card. The parsers share no mutable state; only the eight-digit dates
 * depend on the parse state, through the issuer and the AAMVA version. Some parsers hand over to
 * others: dates of eight characters go to the eight-digit parser, and heights with a dash or
 * without a unit go to the inch parser. Handing over passes the untrimmed value, so the raw string
 * stays the same whichever parser adds the field.
 */
#include "parser/DLIDValueParsers.h"

#include "parser/AsciiText.h"
#include "parser/JsonDate.h"
#include "parser/DLIDParseState.h"
#include "parser/Result.h"

#include <json/value.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace korvane {

namespace {

// The two factors are separate rounded constants, so converting a height there and back need not
// return the exact starting number.
constexpr float kCentimetresPerInch = 2.54f;
constexpr float kInchesPerCentimetre = 0.393701f;
// Above this, an inch height is read as feet and inches: 511 is 5 feet 11 inches.
constexpr int kMaxPlainInches = 200;

struct EyeColor {
    std::string_view code;
    const char* name;
};

// Codes are compared whole and in upper case, so the order of entries does not matter and several
// codes may share a name.
constexpr std::array<EyeColor, 14> kEyeColors{{
    {"BLK", "black"}, {"BLU", "blue"}, {"BRO", "brown"}, {"BRN", "brown"}, {"BR", "brown"},
    {"DIC", "dichromatic"}, {"GRY", "gray"}, {"GRN", "green"}, {"HAZ", "hazel"}, {"HZL", "hazel"},
    {"HA", "hazel"}, {"MAR", "maroon"}, {"PNK", "pink"}, {"UNK", "unknown"},
}};

// Compared as text with the issuer number of the parse state. The version rules in readsYearFirst
// come before this list.
constexpr std::array<std::string_view, 10> kYearFirstIssuers{
    "636028", "636048", "636017", "636016", "636013", "636012", "604426", "636032", "636044", "604429",
};

// Common exit of the parsers: the raw string is taken from the value as passed in, so callers pass
// the untrimmed one.
void addField(const std::string& elementId, StringRef value, Result& result, Json::Value parsed) {
    result.addField(elementId, value.str(), std::move(parsed));
}

// Rejects empty text as well as signs, blanks and decimal points, so decimalValue is given at
// least one digit and nothing else.
bool isNumber(StringRef text) { return !text.empty() && allAsciiDigits(text); }

// Single-precision product rounded half away from zero, as the cards' own software did.
Json::Value roundedProduct(int value, float factor) {
    return Json::Value(static_cast<double>(std::round(static_cast<float>(value) * factor)));
}

// 69 inches give 175.26, stored as 175 centimetres.
Json::Value heightInInches(int inches) {
    Json::Value height(Json::objectValue);
    height["inch"] = inches;
    height["cm"] = roundedProduct(inches, kCentimetresPerInch);
    return height;
}

// 175 centimetres give about 68.9, stored as 69 inches.
Json::Value heightInCentimetres(int centimetres) {
    Json::Value height(Json::objectValue);
    height["cm"] = centimetres;
    height["inch"] = roundedProduct(centimetres, kInchesPerCentimetre);
    return height;
}

// The order of the tests matters: the exception for 636035 must precede the general rule for
// version 2, and the one for 636032 must precede the list, which contains that issuer. So 636032
// is month first in version 3 but year first in version 4.
bool readsYearFirst(const DLIDParseState& state) {
    if (state.iin == "636035" && state.aamvaVersion == 2)
        return true;
    if (state.aamvaVersion == 1)
        return true;
    if (state.aamvaVersion == 2)
        return false;
    if (state.iin == "636032" && state.aamvaVersion == 3)
        return false;
    return usesYearFirstDates(state);
}

}  // namespace

bool usesYearFirstDates(const DLIDParseState& state) {
    return std::find(kYearFirstIssuers.begin(), kYearFirstIssuers.end(), state.iin) != kYearFirstIssuers.end();
}

void parseTrimmedText(const std::string& elementId, StringRef value, Result& result, const DLIDParseState&) {
    addField(elementId, value, result, trimAsciiWhiteSpace(value).str());
}

void parseRawText(const std::string& elementId, StringRef value, Result& result, const DLIDParseState&) {
    addField(elementId, value, result, value.str());
}

// The value is not trimmed, so a padded number such as " 12" becomes null.
void parseInteger(const std::string& elementId, StringRef value, Result& result, const DLIDParseState&) {
    addField(elementId, value, result, isNumber(value) ? Json::Value(decimalValue(value)) : Json::Value());
}

// Accepts the digit codes and the letters in either case, after trimming. Anything longer than one
// character, such as "MALE", stays null.
void parseSex(const std::string& elementId, StringRef value, Result& result, const DLIDParseState&) {
    const StringRef trimmed = trimAsciiWhiteSpace(value);
    Json::Value sex;
    if (trimmed.size() == 1) {
        switch (*trimmed.begin) {
        case '1': case 'M': case 'm': sex = "male"; break;
        case '2': case 'F': case 'f': sex = "female"; break;
        case '9': sex = "unspecified"; break;
        default: break;
        }
    }
    addField(elementId, value, result, std::move(sex));
}

// Unlike parseSex this does not trim, so a padded answer has the wrong size and stays null.
void parseYesNo(const std::string& elementId, StringRef value, Result& result, const DLIDParseState&) {
    Json::Value answer;
    if (value.size() == 1) {
        switch (*value.begin) {
        case '0': case 'N': case 'n': answer = "false"; break;
        case '1': case 'Y': case 'y': answer = "true"; break;
        default: break;
        }
    }
    addField(elementId, value, result, std::move(answer));
}

// Both members are set to null first, so they exist even when nothing can be read. "12345-6789"
// gives "12345" and "123456789"; a plain "12345" fills only the first.
void parsePostalCode(const std::string& elementId, StringRef value, Result& result, const DLIDParseState&) {
    const StringRef code = trimAsciiWhiteSpace(value);
    Json::Value postalCode(Json::objectValue);
    postalCode["5digit"] = Json::Value();
    postalCode["9digit"] = Json::Value();
    // The size is tested before the prefix is taken. Later characters do not matter here, so a
    // code with an odd ending still yields its first five digits.
    const bool startsWithFiveDigits = code.size() >= 5 && allAsciiDigits(code.prefix(5));
    if (startsWithFiveDigits)
        postalCode["5digit"] = code.prefix(5).str();
    if (code.size() == 9 && allAsciiDigits(code))
        postalCode["9digit"] = code.str();
    else if (code.size() == 10 && startsWithFiveDigits && !isAsciiDigit(code.begin[5]) &&
             allAsciiDigits(code.suffix(4)))
        postalCode["9digit"] = code.prefix(5).str() + code.suffix(4).str();
    addField(elementId, value, result, std::move(postalCode));
}

// The code is a view into the card data, not a copy. Lower-case or unlisted codes give null.
void parseEyeColor(const std::string& elementId, StringRef value, Result& result, const DLIDParseState&) {
    const std::string_view code = trimAsciiWhiteSpace(value).view();
    const auto found = std::find_if(kEyeColors.begin(), kEyeColors.end(),
                                    [code](const EyeColor& color) { return color.code == code; });
    addField(elementId, value, result, found == kEyeColors.end() ? Json::Value() : Json::Value(found->name));
}

// The length alone chooses the format: eight characters are passed on, ten may be the dashed form,
// and the rest give null. The size test also comes first in the dashed check because positions 2
// and 5 are read directly.
void parseDate(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state) {
    if (value.size() == 8) {
        parseEightDigitDate(elementId, value, result, state);
        return;
    }
    // Day first: DD-MM-YYYY.
    const bool dashed = value.size() == 10 && value.begin[2] == '-' && value.begin[5] == '-' &&
                        allAsciiDigits(value.prefix(2)) && allAsciiDigits(value.slice(3, 5)) &&
                        allAsciiDigits(value.slice(6, 10));
    addField(elementId, value, result,
             dashed ? jsonDate(decimalValue(value.slice(6, 10)), decimalValue(value.slice(3, 5)),
                                 decimalValue(value.prefix(2)))
                    : Json::Value());
}

// Checks the size itself, since it can be called without going through parseDate. "01312020" read
// month first and "20200131" read year first both mean 31 January 2020.
void parseEightDigitDate(const std::string& elementId, StringRef value, Result& result,
                         const DLIDParseState& state) {
    if (value.size() != 8 || !allAsciiDigits(value)) {
        addField(elementId, value, result, Json::Value());
        return;
    }
    const bool yearFirst = readsYearFirst(state);
    const int year = decimalValue(yearFirst ? value.prefix(4) : value.suffix(4));
    const int month = decimalValue(yearFirst ? value.slice(4, 6) : value.prefix(2));
    const int day = decimalValue(yearFirst ? value.slice(6, 8) : value.slice(2, 4));
    // All zeros pass as a date of their own. Otherwise month and day must be in range, so a date
    // read in the wrong order is often caught: "20200131" read month first has month 20 and gives
    // null.
    const bool valid = (month >= 1 && month <= 12 && day >= 1 && day <= 31) || (year == 0 && month == 0 && day == 0);
    addField(elementId, value, result, valid ? jsonDate(year, month, day) : Json::Value());
}

void parseHeightInches(const std::string& elementId, StringRef value, Result& result, const DLIDParseState&) {
    std::string digits = trimAsciiWhiteSpace(value).str();
    std::erase(digits, '-');  // 5-11 is 5 feet 11 inches
    // This only views the string above, which must therefore stay alive and unchanged while the
    // number is in use.
    const StringRef number(digits);
    if (!isNumber(number)) {
        addField(elementId, value, result, Json::Value());
        return;
    }
    // 511 is split into 5 and 11 and becomes 71 inches, while 69 or "069" is kept as 69. The limit
    // itself, 200, still counts as plain inches.
    int inches = decimalValue(number);
    if (inches > kMaxPlainInches)
        inches = inches / 100 * 12 + inches % 100;
    addField(elementId, value, result, heightInInches(inches));
}

// A dash marks feet and inches even in this element, so such a value goes to the inch parser and
// its centimetres are the computed side.
void parseHeightCentimetres(const std::string& elementId, StringRef value, Result& result,
                            const DLIDParseState& state) {
    const StringRef trimmed = trimAsciiWhiteSpace(value);
    if (trimmed.find('-') != nullptr) {
        parseHeightInches(elementId, value, result, state);
        return;
    }
    addField(elementId, value, result,
             isNumber(trimmed) ? heightInCentimetres(decimalValue(trimmed)) : Json::Value());
}

// A bare number is treated as inches, with the feet-and-inches rule. Otherwise the last two
// characters are the unit, in either case, and the number is taken from the front.
void parseHeightWithUnit(const std::string& elementId, StringRef value, Result& result,
                         const DLIDParseState& state) {
    const StringRef trimmed = trimAsciiWhiteSpace(value);
    if (isNumber(trimmed)) {
        parseHeightInches(elementId, value, result, state);
        return;
    }
    Json::Value height;
    // The three characters required after trimming make it possible to look at the third one
    // below, which decides whether the number has two or three digits.
    if (value.size() > 3 && trimmed.size() >= 3) {
        std::string unit = trimmed.suffix(2).str();
        std::transform(unit.begin(), unit.end(), unit.begin(), toAsciiLower);
        // "069 IN" and "69 IN" both occur.
        const StringRef number = trimAsciiWhiteSpace(trimmed.prefix(isAsciiDigit(trimmed.begin[2]) ? 3 : 2));
        // The number is used as written, without the split into feet and inches that a bare number
        // gets.
        if (isNumber(number) && unit == "in")
            height = heightInInches(decimalValue(number));
        else if (isNumber(number) && unit == "cm")
            height = heightInCentimetres(decimalValue(number));
    }
    addField(elementId, value, result, std::move(height));
}

}  // namespace korvane
