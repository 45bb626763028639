#pragma once

#include "parser/StringRef.h"

#include <string>

namespace korvane {

class Result;
struct DLIDParseState;

// The value parsers of the AAMVA data elements. Each adds one field named by the
// element id, with the value untrimmed as raw string. None fails: a value it cannot
// read gets a JSON null, or an object whose members are null.

void parseTrimmedText(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state);
void parseRawText(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state);
void parseInteger(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state);
// "male", "female" or "unspecified".
void parseSex(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state);
// The strings "true" and "false".
void parseYesNo(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state);
// {"5digit", "9digit"}, either of them null.
void parsePostalCode(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state);
void parseEyeColor(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state);
// Version 1 dates: DD-MM-YYYY, or eight digits.
void parseDate(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state);
// Eight digits, year or month first by the issuer and the AAMVA version.
void parseEightDigitDate(const std::string& elementId, StringRef value, Result& result,
                         const DLIDParseState& state);
// {"inch", "cm"}: the unit the value was written in is an int, the other a rounded real.
void parseHeightInches(const std::string& elementId, StringRef value, Result& result, const DLIDParseState& state);
void parseHeightCentimetres(const std::string& elementId, StringRef value, Result& result,
                            const DLIDParseState& state);
void parseHeightWithUnit(const std::string& elementId, StringRef value, Result& result,
                         const DLIDParseState& state);

// The issuers whose eight-digit dates put the year first.
bool usesYearFirstDates(const DLIDParseState& state);

}  // namespace korvane
