/*
 * Cuts fixed-width fields from the current line and stores each in the result as raw text together
 * with a parsed value. The steps share one cursor and move it past what they read, but a check
 * digit is only looked at, so the caller has to skip it before the next field.
 */
#include "parser/MrtdFieldReader.h"

#include "parser/AsciiText.h"
#include "parser/MrtdCheckDigit.h"
#include "parser/MrtdParseState.h"

#include <array>

namespace korvane {

namespace {

constexpr char kFiller = '<';
constexpr std::size_t kDateWidth = 6;

}  // namespace

std::string withoutTrailingFillers(StringRef field) {
    // Only the padding at the end goes: A<B<< gives A<B, and a field of fillers alone gives an
    // empty text.
    while (!field.empty() && *(field.end - 1) == kFiller)
        field = field.dropSuffix(1);
    return field.str();
}

void MrtdFieldReader::readDocumentCode() {
    const StringRef code = cursor_.prefix(2);
    const std::string parsed = code.begin[1] == kFiller ? code.prefix(1).str() : code.str();
    state_.result.addField("documentCode", code.str(), parsed);
    skip(2);
}

void MrtdFieldReader::readText(const std::string& name, std::size_t width, MrtdCheck check) {
    // The check comes before the cursor moves, as it finds the field and its digit by their
    // distance from the cursor.
    if (check != MrtdCheck::none)
        checkDigitAfter(name, width, check == MrtdCheck::digitOrFiller);
    const StringRef text = cursor_.prefix(width);
    state_.result.addField(name, text.str(), withoutTrailingFillers(text));
    skip(width);
}

void MrtdFieldReader::readDate(const std::string& name) {
    checkDigitAfter(name, kDateWidth);
    const StringRef date = cursor_.prefix(kDateWidth);
    constexpr std::array<const char*, 3> kParts{"year", "month", "day"};
    // Stays null when no part is readable and otherwise holds just the readable ones: 7408<< gives
    // year 74 and month 8 without a day.
    Json::Value parsed;
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        // A part may be padded with fillers on either side: "7<" is the year 7.
        StringRef part = date.slice(2 * i, 2 * i + 2);
        // The second character is tested while the part still has both; for << this test removes
        // one filler and the next test the other, which leaves the part empty.
        if (part.begin[1] == kFiller)
            part = part.dropSuffix(1);
        if (*part.begin == kFiller)
            part = part.dropPrefix(1);
        if (!part.empty() && allAsciiDigits(part))
            parsed[kParts[i]] = decimalValue(part);
    }
    state_.result.addField(name, date.str(), std::move(parsed));
    skip(kDateWidth);
}

void MrtdFieldReader::readSex() {
    const char sex = *cursor_.begin;
    const char* const parsed = sex == 'M' ? "male" : sex == 'F' ? "female" : "nonspecified";
    state_.result.addField("sex", std::string(1, sex), parsed);
    skip(1);
}

void MrtdFieldReader::readName(std::size_t width) {
    const StringRef field = cursor_.prefix(width);
    Json::Value primary(Json::arrayValue);
    Json::Value secondary(Json::arrayValue);
    bool inSecondary = false;
    StringRef rest = field;
    // DOE<<ANNA<MARIA<< gives the primary DOE and the secondary ANNA and MARIA. A single filler
    // only parts components, and inSecondary is never set back.
    while (!rest.empty()) {
        // A component is at least one character long, even a leading filler.
        const char* const filler = rest.find(kFiller, rest.begin + 1);
        const StringRef component(rest.begin, filler != nullptr ? filler : rest.end);
        (inSecondary ? secondary : primary).append(component.str());
        rest = StringRef(component.end, rest.end);
        std::size_t fillers = 0;
        while (fillers < rest.size() && rest.begin[fillers] == kFiller)
            ++fillers;
        // Two fillers part the primary identifier from the secondary one.
        if (fillers >= 2)
            inSecondary = true;
        rest = rest.dropPrefix(fillers);
    }
    Json::Value name(Json::objectValue);
    name["primary"] = std::move(primary);
    name["secondary"] = std::move(secondary);
    // A name that reaches the last character of its field counts as truncated, even if it happens
    // to fit exactly.
    name["truncated"] = !field.empty() && *(field.end - 1) != kFiller;
    state_.result.addField("name", field.str(), std::move(name));
    skip(width);
}

void MrtdFieldReader::checkDigitAfter(const std::string& name, std::size_t width, bool fillerIsZero) {
    // A new object for each field, so that no sum or weight carries over from the field before.
    MrtdCheckDigit check(name, state_, fillerIsZero);
    check.add(cursor_.prefix(width));
    check.verify(cursor_.begin[width]);
}

}  // namespace korvane
