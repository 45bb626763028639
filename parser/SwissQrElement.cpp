/*
 * Describes the lines of a Swiss QR bill as two tables, one per version, and supplies the
 * functions that read and check a single element. Each table row ties a field name to its presence
 * rule, length, character class and parse function, and swissQRElementTable() picks the table. The
 * parse functions share one signature so that a row can hold any of them: they add one field to
 * the result and return true, or return false and add nothing. The character checks stand apart
 * from the parsing, and no parse function here calls them.
 */
#include "parser/SwissQrElement.h"

#include "parser/AsciiText.h"

#include <optional>
#include <sstream>

namespace korvane {

namespace {

using P = SwissQRPresence;
using C = SwissQRCharClass;

// Version 01: the requested execution date, no address types.
constexpr SwissQRElement kVersion1Elements[] = {
    {"QRCH/Header/QRType", P::mandatory, 3, true, C::alphanumeric, parseStringElement},
    {"QRCH/Header/Version", P::mandatory, 4, true, C::numeric, parseStringElement},
    {"QRCH/Header/Coding", P::mandatory, 1, true, C::numeric, parseIntegerElement},
    {"QRCH/CdtrInf/IBAN", P::mandatory, 21, true, C::alphanumeric, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/Name", P::mandatory, 70, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/StrtNm", P::optional, 70, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/BldgNb", P::optional, 16, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/PstCd", P::mandatory, 16, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/TwnNm", P::mandatory, 35, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/Ctry", P::mandatory, 2, true, C::alphanumeric, parseStringElement},
    {"QRCH/UltmtCdtr/Name", P::dependent, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/StrtNm", P::optional, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/BldgNb", P::optional, 16, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/PstCd", P::dependent, 16, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/TwnNm", P::dependent, 35, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/Ctry", P::dependent, 2, true, C::alphanumeric, parseStringElement},
    {"QRCH/CcyAmtDate/Amt", P::optional, 12, false, C::amount, parseStringElement},
    {"QRCH/CcyAmtDate/Ccy", P::mandatory, 3, true, C::alphanumeric, parseStringElement},
    {"QRCH/CcyAmtDate/ReqdExctnDt", P::optional, 10, true, C::any, parseDateElement},
    {"QRCH/UltmtDbtr/Name", P::dependent, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/StrtNm", P::optional, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/BldgNb", P::optional, 16, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/PstCd", P::dependent, 16, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/TwnNm", P::dependent, 35, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/Ctry", P::dependent, 2, true, C::alphanumeric, parseStringElement},
    {"QRCH/RmtInf/Tp", P::mandatory, 4, false, C::alphanumeric, parseStringElement},
    {"QRCH/RmtInf/Ref", P::optional, 27, false, C::alphanumeric, parseStringElement},
    {"QRCH/RmtInf/Ustrd", P::optional, 1000, false, C::any, parseStringElement},
    {"QRCH/AltPmtInf/AltPmt", P::repeated, 1000, false, C::any, parseStringElement},
};

// Version 02: every address starts with its type, "S" (structured: street, building
// number, postal code and town apart) or "K" (combined: two address lines, no
// postal code or town), so those lines take the longer limit of either type and may
// be empty; the amount has no date; the remittance information ends with "EPD".
constexpr SwissQRElement kVersion2Elements[] = {
    {"QRCH/Header/QRType", P::mandatory, 3, true, C::alphanumeric, parseStringElement},
    {"QRCH/Header/Version", P::mandatory, 4, true, C::numeric, parseStringElement},
    {"QRCH/Header/Coding", P::mandatory, 1, true, C::numeric, parseIntegerElement},
    {"QRCH/CdtrInf/IBAN", P::mandatory, 21, true, C::alphanumeric, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/AdrTp", P::mandatory, 1, true, C::alphanumeric, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/Name", P::mandatory, 70, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/StrtNmOrAdrLine1", P::optional, 70, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/BldgNbOrAdrLine2", P::optional, 70, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/PstCd", P::optional, 16, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/TwnNm", P::optional, 35, false, C::any, parseStringElement},
    {"QRCH/CdtrInf/Cdtr/Ctry", P::mandatory, 2, true, C::alphanumeric, parseStringElement},
    {"QRCH/UltmtCdtr/AdrTp", P::dependent, 1, true, C::alphanumeric, parseStringElement},
    {"QRCH/UltmtCdtr/Name", P::dependent, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/StrtNmOrAdrLine1", P::optional, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/BldgNbOrAdrLine2", P::optional, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/PstCd", P::optional, 16, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/TwnNm", P::optional, 35, false, C::any, parseStringElement},
    {"QRCH/UltmtCdtr/Ctry", P::dependent, 2, true, C::alphanumeric, parseStringElement},
    {"QRCH/CcyAmt/Amt", P::optional, 12, false, C::amount, parseStringElement},
    {"QRCH/CcyAmt/Ccy", P::mandatory, 3, true, C::alphanumeric, parseStringElement},
    {"QRCH/UltmtDbtr/AdrTp", P::dependent, 1, true, C::alphanumeric, parseStringElement},
    {"QRCH/UltmtDbtr/Name", P::dependent, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/StrtNmOrAdrLine1", P::optional, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/BldgNbOrAdrLine2", P::optional, 70, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/PstCd", P::optional, 16, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/TwnNm", P::optional, 35, false, C::any, parseStringElement},
    {"QRCH/UltmtDbtr/Ctry", P::dependent, 2, true, C::alphanumeric, parseStringElement},
    {"QRCH/RmtInf/Tp", P::mandatory, 4, false, C::alphanumeric, parseStringElement},
    {"QRCH/RmtInf/Ref", P::optional, 27, false, C::alphanumeric, parseStringElement},
    {"QRCH/RmtInf/AddInf/Ustrd", P::optional, 140, false, C::any, parseStringElement},
    {"QRCH/RmtInf/AddInf/Trailer", P::mandatory, 3, true, C::alphanumeric, parseTrailerElement},
    {"QRCH/RmtInf/AddInf/StrdBkgInf", P::optional, 140, false, C::any, parseStringElement},
    {"QRCH/AltPmtInf/AltPmt", P::repeated, 100, false, C::any, parseStringElement},
};

// Formatted stream extraction (leading blanks, an optional sign) that must use up the text.
std::optional<std::int32_t> readWholeInteger(StringRef text) {
    // Streams read decimal by default, so "08" gives 8 and a leading zero does not mean octal. An
    // empty text, or a number beyond 32 bits such as "2147483648", makes the extraction fail.
    std::istringstream stream(text.str());
    std::int32_t value = 0;
    // After a number that reaches the end of the text, peek() reports end of file; in "12a" it
    // sees the "a" and in "7 " the blank, and both are refused.
    if (!(stream >> value) || stream.peek() != std::istringstream::traits_type::eof())
        return std::nullopt;
    return value;
}

}  // namespace

// Only the first two characters decide, so "0200" and "0210" get the same table. Everything else,
// an empty version included, falls back to the version 1 table. The tables have static storage, so
// the returned span stays valid for the whole run.
std::span<const SwissQRElement> swissQRElementTable(std::string_view version) {
    if (version.starts_with("02"))
        return kVersion2Elements;
    return kVersion1Elements;
}

// Raw and parsed value are the same text. This cannot fail, and an empty element still gives a
// field, with an empty string in both places.
bool parseStringElement(const std::string& name, Result& result, StringRef text) {
    result.addField(name, text.str(), Json::Value(text.str()));
    return true;
}

// The raw string keeps the spelling that the number loses: "01" is stored as raw "01" and parsed
// 1. An empty text is no number and fails, unlike in parseDateElement().
bool parseIntegerElement(const std::string& name, Result& result, StringRef text) {
    const std::optional<std::int32_t> value = readWholeInteger(text);
    if (!value)
        return false;
    result.addField(name, text.str(), Json::Value(*value));
    return true;
}

bool parseDateElement(const std::string& name, Result& result, StringRef text) {
    // The date is an optional element, so an empty one is still a success: its field is present,
    // with JSON null as the parsed value.
    if (text.empty()) {
        result.addField(name, "", Json::Value());
        return true;
    }
    // The length is tested first, which keeps the reads at 4 and 7 and the slices below inside the
    // view.
    if (text.size() != 10 || text.begin[4] != '-' || text.begin[7] != '-')
        return false;
    // The slices step over the dashes at 4 and 7: "2024-03-09" splits into "2024", "03" and "09",
    // giving year 2024, month 3 and day 9.
    const std::optional<std::int32_t> year = readWholeInteger(text.slice(0, 4));
    const std::optional<std::int32_t> month = readWholeInteger(text.slice(5, 7));
    const std::optional<std::int32_t> day = readWholeInteger(text.slice(8, 10));
    // All three parts are checked before anything is added, so a bad day leaves no half-read date
    // in the result.
    if (!year || !month || !day)
        return false;
    Json::Value date(Json::objectValue);
    date["year"] = *year;
    date["month"] = *month;
    date["day"] = *day;
    result.addField(name, text.str(), date);
    return true;
}

// The comparison is exact and minds case, so "epd" fails. The && stops there, and
// parseStringElement() adds the field only for a text that matched.
bool parseTrailerElement(const std::string& name, Result& result, StringRef text) {
    return text.view() == "EPD" && parseStringElement(name, result, text);
}

// Judges one character by itself; where it stands in the text, and how often it occurs, plays no
// part. A blank or a dash passes only as class any, and a dot as any or amount.
bool isCharacterOfClass(char character, SwissQRCharClass characterClass) {
    const bool digit = isAsciiDigit(character);
    switch (characterClass) {
    case SwissQRCharClass::any:
        return true;
    case SwissQRCharClass::numeric:
        return digit;
    case SwissQRCharClass::alphanumeric:
        return digit || isAsciiLetter(character);
    case SwissQRCharClass::amount:
        return digit || character == '.';
    }
    // Reached only by a value outside the named classes, which then accepts no character. A class
    // added to the enum needs a case of its own above, or it ends up here.
    return false;
}

// Stops at the first character that does not fit. An empty text passes for every class, because
// the loop never runs, so a caller that needs a non-empty element must test for that separately.
bool allCharactersOfClass(StringRef text, SwissQRCharClass characterClass) {
    for (const char* c = text.begin; c != text.end; ++c) {
        if (!isCharacterOfClass(*c, characterClass))
            return false;
    }
    return true;
}

}  // namespace korvane
