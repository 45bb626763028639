#pragma once

#include "parser/Parser.h"
#include "parser/StringRef.h"

#include <json/value.h>

#include <optional>
#include <utility>

namespace korvane {

// Reads Health Industry Bar Code supplier labelling data: the primary data
// (labeler, product, unit of measure), the secondary data (quantity, expiry date,
// lot or serial) and the additional data items after it, each into its own field,
// and a field "metadata" that tells which parts the code has. The modulo-43 check
// character that ends the data must match.
class HIBCParser final : public Parser {
public:
    std::unique_ptr<Result> parse(const char* begin, const char* end) const override;
    // Takes no options.
    ConfigResult setOptions(const Json::Value& options) override;

private:
    // The steps fail the result themselves; those whose failure ends the reading of
    // what follows say so by what they return.
    static bool verifyCheckCharacter(StringRef data, char checkCharacter, Result& result);
    static bool parsePrimaryData(StringRef data, Result& result);
    static void parseSecondaryData(StringRef data, Result& result);
    // True when the additional data after the segment is to be read.
    static bool parseSecondaryForm(StringRef segment, Result& result);
    static bool parseFlaggedForm(StringRef text, char flag, bool serialFollows, Result& result);
    static void parseAdditionalData(StringRef data, Result& result);
    // The text after what was read, or nothing on failure.
    static std::optional<StringRef> parseExpiryDate(StringRef text, int dateFormat, Result& result);
    static std::optional<StringRef> parseQuantity(StringRef text, char flag, Result& result);
    static void parseLot(StringRef lot, Result& result);
    static void parseSerial(StringRef serial, Result& result);

    // A date object of the layout that the format code names, or nothing.
    static std::optional<Json::Value> decodeDate(StringRef text, int dateFormat);
    // Month and day of a day of the two-digit year, or nothing past the year's end.
    static std::optional<std::pair<int, int>> dayOfYearToMonthDay(int year, int dayOfYear);
};

}  // namespace korvane
