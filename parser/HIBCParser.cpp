/*
 * Checks a HIBC label and splits it into fields. parse trims the input, verifies the last
 * character against everything before it, and then uses the character after the leading "+" to
 * tell primary from secondary data. The two may share a label, with a slash between them;
 * secondary data picks one of several forms by its first characters and may be followed by more
 * slash-separated items. The helpers report through the Result they are handed, and
 * parseExpiryDate and parseQuantity return the text left after what they read, or nothing after a
 * failure.
 */
#include "parser/HIBCParser.h"

#include "parser/AsciiText.h"
#include "parser/BooleanOptions.h"
#include "parser/JsonDate.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace korvane {

namespace {

constexpr int kCheckModulus = 43;
constexpr std::string_view kCode39Symbols = "-. $/+%";  // values 36 to 42

// The primary lengths include the leading "+": 7 is one for the "+", four for the labeler code,
// one for the product and one for the unit of measure, and 24 leaves 18 for the product.
constexpr std::size_t kMinPrimaryLength = 7;
constexpr std::size_t kMaxPrimaryLength = 24;
constexpr std::size_t kLabelerCodeLength = 4;
constexpr std::size_t kMinSecondaryLength = 6;
constexpr std::size_t kMaxSecondaryLength = 36;
constexpr std::size_t kMaxJulianLotLength = 13;
constexpr std::size_t kMaxLotOrSerialLength = 18;
constexpr std::size_t kAdditionalDateLength = 8;

// Formats 0 to 7 equal the flag digits in the data, since parseFlaggedForm passes on flag - '0';
// 100 lies beyond what a single digit can name.
constexpr int kJulianDateFormat = 5;
constexpr int kNoDateFormat = 7;
constexpr int kAdditionalDateFormat = 100;  // YYYYMMDD, used by the additional data only

constexpr std::array<int, 12> kDaysInMonth{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isAlphanumeric(char c) { return isAsciiUpper(c) || isAsciiDigit(c); }
bool allAlphanumeric(StringRef text) { return std::all_of(text.begin, text.end, isAlphanumeric); }

// The character's value in Code 39, whose character set HIBC data keeps to.
int code39Value(char c) {
    if (isAsciiDigit(c))
        return c - '0';
    if (isAsciiUpper(c))
        return c - 'A' + 10;
    // The position in the string carries the value, so its order matters: the space is at 2 and is
    // worth 38. A character outside the set counts as 0.
    const auto symbol = kCode39Symbols.find(c);
    return symbol == std::string_view::npos ? 0 : 36 + static_cast<int>(symbol);
}

// The value of the check character that the data calls for.
int checkValue(StringRef data) {
    // A plain sum modulo 43, with the leading "+" counted too: "+A" gives 41 + 10 = 51, so 8.
    int sum = 0;
    for (const char c : data.view())
        sum = (sum + code39Value(c)) % kCheckModulus;
    return sum;
}

// The number of date characters of a layout, or nothing for a code that names none.
std::optional<std::size_t> dateLength(int dateFormat) {
    switch (dateFormat) {
    case 0: case 1: return 3;
    case 2: case 3: return 6;
    case 4: return 8;
    case 5: return 5;
    case 6: return 7;
    case kAdditionalDateFormat: return 8;
    default: return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<Result> HIBCParser::parse(const char* begin, const char* end) const {
    const StringRef input(begin, end);
    StringRef data = trimAsciiWhiteSpace(input);
    auto result = std::make_unique<Result>(ResultStatus::hibc);
    if (data.empty()) {
        result->fail("data string is empty");
        return result;
    }
    if (*data.begin != '+') {
        result->fail("data string does not start with '+'");
        return result;
    }
    // Leaves at least two characters in the body, so that body.begin[1] below can be read.
    if (data.size() <= 2) {
        result->fail("data string too short");
        return result;
    }
    // A space is a check character like any other; trimming must not take it away.
    if (data.end != input.end && *data.end == ' ' && checkValue(data) == code39Value(' '))
        data = StringRef(data.begin, data.end + 1);
    const char checkCharacter = *(data.end - 1);
    const StringRef body = data.dropSuffix(1);
    if (!verifyCheckCharacter(body, checkCharacter, *result))
        return result;

    Json::Value metadata(Json::objectValue);
    metadata["checksum"] = std::string(1, checkCharacter);
    // An upper-case letter here opens the labeler code. Anything else is read as secondary data,
    // which goes on with a digit or "$".
    if (isAsciiUpper(body.begin[1])) {
        const char* const slash = body.find('/');
        metadata["primary"] = true;
        metadata["secondary"] = slash != nullptr;
        if (slash == nullptr) {
            parsePrimaryData(body, *result);
        } else {
            if (!parsePrimaryData(StringRef(body.begin, slash), *result))
                return result;
            parseSecondaryData(StringRef(slash, body.end), *result);
        }
    } else {
        // Secondary data alone ends with the link character to its primary data.
        metadata["primary"] = false;
        metadata["secondary"] = true;
        metadata["link"] = std::string(1, *(body.end - 1));
        parseSecondaryData(body.dropSuffix(1), *result);
    }
    // Added after the data fields, and also when the step just before has marked the result
    // failed; only a failure in primary data followed by a slash returns earlier.
    result->addField("metadata", "", std::move(metadata));
    return result;
}

ConfigResult HIBCParser::setOptions(const Json::Value& options) { return applyBooleanOptions(options, {}); }

bool HIBCParser::verifyCheckCharacter(StringRef data, char checkCharacter, Result& result) {
    const int expected = checkValue(data);
    const int received = code39Value(checkCharacter);
    if (expected == received)
        return true;
    result.fail("checksum mismatch. Expected " + std::to_string(expected) + " but got " + std::to_string(received) +
                ".");
    return false;
}

bool HIBCParser::parsePrimaryData(StringRef data, Result& result) {
    const std::size_t n = data.size();
    if (n < kMinPrimaryLength || n > kMaxPrimaryLength) {
        result.fail("size of primary data string is illegal");
        return false;
    }
    // Position 0 is the lead and the last one the unit of measure, so the product takes whatever
    // lies between: "+B456XY1" gives B456, XY and 1.
    const StringRef labeler = data.slice(1, 1 + kLabelerCodeLength);
    const StringRef product = data.slice(1 + kLabelerCodeLength, n - 1);
    const char unitOfMeasure = *(data.end - 1);
    if (!allAlphanumeric(labeler)) {
        result.fail("lic must be alphanumeric");
        return false;
    }
    if (!allAlphanumeric(product)) {
        result.fail("pcn must be alphanumeric");
        return false;
    }
    if (!isAsciiDigit(unitOfMeasure)) {
        result.fail("unit of measure must be a number 0-9");
        return false;
    }
    result.addField("lic", labeler.str(), labeler.str());
    result.addField("pcn", product.str(), product.str());
    result.addField("uom", std::string(1, unitOfMeasure), unitOfMeasure - '0');
    return true;
}

void HIBCParser::parseSecondaryData(StringRef data, Result& result) {
    // The search starts one further on because the data may itself begin with a slash.
    const char* const slash = data.find('/', data.begin + 1);
    const StringRef segment(data.begin, slash != nullptr ? slash : data.end);
    // The minimum of 6 also lets parseSecondaryForm read p[1] to p[4] without testing the length
    // again.
    if (segment.size() < kMinSecondaryLength || segment.size() > kMaxSecondaryLength) {
        result.fail("size of secondary data string is illegal");
        return;
    }
    if (parseSecondaryForm(segment, result) && slash != nullptr)
        parseAdditionalData(StringRef(slash, data.end), result);
}

// Returns true once the form is known and any date or quantity in it has been read. A lot or
// serial of illegal size marks the result failed but still returns true, so additional data is
// parsed even then.
bool HIBCParser::parseSecondaryForm(StringRef segment, Result& result) {
    // Positions count from the lead, the "+" or the "/" after the primary data.
    const char* const p = segment.begin;
    // The bare form: five date digits, then an optional lot of at most 13 characters instead of
    // 18. "+24060AB" is day 60 of year 24, February 29, and lot AB.
    if (isAsciiDigit(p[1])) {
        const auto lot = parseExpiryDate(segment.dropPrefix(1), kJulianDateFormat, result);
        if (!lot)
            return false;
        if (lot->size() > kMaxJulianLotLength)
            result.fail("illegal lot size");
        else if (!lot->empty())
            parseLot(*lot, result);
        return true;
    }
    if (p[1] != '$') {
        result.fail("illegal secondary data string identifier");
        return false;
    }
    // What follows the "$" chooses the form: nothing special means a lot, "+" a serial, a second
    // "$" a flag, and "$+" a flag with a serial at the end. dropPrefix takes off the lead, these
    // characters and the flag where there is one.
    if (isAlphanumeric(p[2])) {
        parseLot(segment.dropPrefix(2), result);
        return true;
    }
    if (p[2] == '+' && isAlphanumeric(p[3])) {
        parseSerial(segment.dropPrefix(3), result);
        return true;
    }
    if (p[2] == '$' && isAsciiDigit(p[3]))
        return parseFlaggedForm(segment.dropPrefix(4), p[3], false, result);
    if (p[2] == '$' && p[3] == '+' && isAlphanumeric(p[4]))
        return parseFlaggedForm(segment.dropPrefix(5), p[4], true, result);
    result.fail("illegal secondary data string identifier");
    return false;
}

bool HIBCParser::parseFlaggedForm(StringRef text, char flag, bool serialFollows, Result& result) {
    // Only digits name a date layout or a quantity.
    if (!isAsciiDigit(flag)) {
        result.fail("invalid date specifier");
        return false;
    }
    std::optional<StringRef> rest;
    // Flags 0 to 7 are date formats; 8 and 9 announce a quantity, which comes before the date
    // flag. "$$8102123124AB" reads as quantity 10, format 2, December 31 of year 24, and lot AB.
    if (flag <= '7') {
        rest = parseExpiryDate(text, flag - '0', result);
    } else {
        const auto afterQuantity = parseQuantity(text, flag, result);
        if (!afterQuantity)
            return false;
        // A quantity may stand alone, with neither date nor lot after it.
        if (afterQuantity->empty())
            return true;
        const char dateFlag = *afterQuantity->begin;
        if (!serialFollows && (dateFlag < '0' || dateFlag > '7')) {
            result.fail("invalid date specifier");
            return false;
        }
        // A flag that names no layout fails as a date.
        rest = parseExpiryDate(afterQuantity->dropPrefix(1), dateFlag - '0', result);
    }
    if (!rest)
        return false;
    if (!rest->empty()) {
        if (serialFollows)
            parseSerial(*rest, result);
        else
            parseLot(*rest, result);
    }
    return true;
}

void HIBCParser::parseAdditionalData(StringRef data, Result& result) {
    while (!data.empty()) {
        const char* const nextSlash = data.find('/', data.begin + 1);
        const StringRef item(data.begin, nextSlash != nullptr ? nextSlash : data.end);
        // Moved on before the item is looked at, so that a continue below goes to the next item
        // and the loop comes to an end.
        data = StringRef(item.end, data.end);
        if (item.size() < 2) {
            result.fail("size of additional data string is illegal");
            return;
        }
        if (item.begin[1] == 'S') {
            const StringRef serial = item.dropPrefix(2);
            if (serial.empty() || serial.size() > kMaxLotOrSerialLength) {
                result.fail("illegal serial size");
                return;
            }
            result.addField("serial", serial.str(), serial.str());
            continue;
        }
        // "/16D" a manufacture date, "/14D" an expiry date, both YYYYMMDD.
        const bool isDate = item.size() >= 4 && item.begin[1] == '1' &&
                            (item.begin[2] == '6' || item.begin[2] == '4') && item.begin[3] == 'D';
        // Items of other kinds are passed over without an error.
        if (!isDate)
            continue;
        const StringRef digits = item.dropPrefix(4);
        if (digits.size() != kAdditionalDateLength) {
            result.fail("illegal date size");
            return;
        }
        auto date = decodeDate(digits, kAdditionalDateFormat);
        if (!date) {
            result.fail("could not parse date");
            return;
        }
        result.addField(item.begin[2] == '6' ? "manufactureDate" : "expiryDate", digits.str(), std::move(*date));
    }
}

std::optional<StringRef> HIBCParser::parseExpiryDate(StringRef text, int dateFormat, Result& result) {
    // No date field is added, and the whole text is handed back for the lot or serial.
    if (dateFormat == kNoDateFormat)
        return text;
    // A code that names no layout takes as many characters as MYY, and fails to decode.
    const std::size_t width = dateLength(dateFormat).value_or(3);
    if (text.size() < width) {
        result.fail("secondary data too short");
        return std::nullopt;
    }
    const StringRef characters = text.prefix(width);
    auto date = decodeDate(characters, dateFormat);
    if (!date) {
        result.fail("could not parse date");
        return std::nullopt;
    }
    result.addField("expiryDate", characters.str(), std::move(*date));
    return text.dropPrefix(width);
}

std::optional<StringRef> HIBCParser::parseQuantity(StringRef text, char flag, Result& result) {
    // Flag 8 takes two digits and any other flag five; parseFlaggedForm lets only 8 and 9 through
    // to here.
    const std::size_t digits = flag == '8' ? 2 : 5;
    if (text.size() < digits) {
        result.fail("secondary data too short");
        return std::nullopt;
    }
    const StringRef quantity = text.prefix(digits);
    if (!allAsciiDigits(quantity)) {
        result.fail("quantity is not a numeric value");
        return std::nullopt;
    }
    const int value = decimalValue(quantity);
    // The text is rebuilt from the number, so 00042 is added as 42.
    result.addField("quantity", std::to_string(value), value);
    return text.dropPrefix(digits);
}

void HIBCParser::parseLot(StringRef lot, Result& result) {
    if (lot.empty() || lot.size() > kMaxLotOrSerialLength) {
        result.fail("illegal lot size");
        return;
    }
    result.addField("lot", lot.str(), lot.str());
}

void HIBCParser::parseSerial(StringRef serial, Result& result) {
    if (serial.empty() || serial.size() > kMaxLotOrSerialLength) {
        result.fail("illegal serial size");
        return;
    }
    result.addField("serial", serial.str(), serial.str());
}

std::optional<Json::Value> HIBCParser::decodeDate(StringRef text, int dateFormat) {
    const auto length = dateLength(dateFormat);
    // The slices below rely on the exact length and on digits, so both are settled here.
    if (!length || text.size() != *length || !allAsciiDigits(text))
        return std::nullopt;
    const auto number = [text](std::size_t from, std::size_t to) { return decimalValue(text.slice(from, to)); };
    switch (dateFormat) {
    // The format digit doubles as the tens of the month: format 1 with 224 is month 12 of year 24.
    // The layout has no day, so the first is used.
    case 0: case 1: return jsonDate(number(1, 3), 10 * dateFormat + number(0, 1), 1);
    case 2: return jsonDate(number(4, 6), number(0, 2), number(2, 4));
    case 3: return jsonDate(number(0, 2), number(2, 4), number(4, 6));
    case 4: {
        Json::Value date = jsonDate(number(0, 2), number(2, 4), number(4, 6));
        date["hour"] = number(6, 8);
        return date;
    }
    case 5: case 6: {
        const int year = number(0, 2);
        const auto monthDay = dayOfYearToMonthDay(year, number(2, 5));
        if (!monthDay)
            return std::nullopt;
        Json::Value date = jsonDate(year, monthDay->first, monthDay->second);
        if (dateFormat == 6)
            date["hour"] = number(5, 7);
        return date;
    }
    // Only format 100 gets here, since dateLength knows no other beyond 6.
    default: return jsonDate(number(0, 4), number(4, 6), number(6, 8));
    }
}

// Takes off whole months until the rest falls inside one. Day 60 is February 29 in year 24, while
// in year 23 it is 60 - 31 - 28 = 1, March 1.
std::optional<std::pair<int, int>> HIBCParser::dayOfYearToMonthDay(int year, int dayOfYear) {
    // A two-digit year: 00 counts as a common year.
    const bool leapYear = year != 0 && year % 4 == 0;
    if (dayOfYear < 1)
        return std::nullopt;
    int day = dayOfYear;
    for (std::size_t month = 0; month < kDaysInMonth.size(); ++month) {
        const int days = kDaysInMonth[month] + (month == 1 && leapYear ? 1 : 0);
        if (day <= days)
            return std::make_pair(static_cast<int>(month) + 1, day);
        day -= days;
    }
    // The day lies beyond the end of the year, such as 366 in a common year.
    return std::nullopt;
}

}  // namespace korvane
