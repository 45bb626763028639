/*
 * Turns the rows of kGs1AiRows into a hash table from application identifier key to the checker
 * that reads its value. A row can span a range of keys: gs1AiKeys spells them out, validatorFor
 * binds the row's limits into a callable, and buildAiTable joins the two. Lookups go through
 * findAi, which has the one shared table built on first use.
 */
#include "parser/AsciiText.h"
#include "parser/Gs1AiRows.h"
#include "parser/Gs1FieldParser.h"

namespace korvane {

namespace {

// Pads with leading zeros, so 5 at width 2 becomes "05". The number must not have more digits than
// width, since the subtraction is unsigned.
std::string keyText(int number, std::size_t width) {
    std::string text = std::to_string(number);
    return std::string(width - text.size(), '0') + text;
}

using Validator = Gs1FieldParser::Validator;

// The lambdas capture copies of the limits rather than the row. The fixed-length checkers take
// only the row's maximum, as their length.
Validator validatorFor(const Gs1AiRow& row) {
    const std::size_t minimum = row.minimum;
    const std::size_t maximum = row.maximum;
    const Gs1CharacterSet characterSet = row.characterSet;
    switch (row.checker) {
    case Gs1Checker::sscc:
        return &Gs1FieldParser::validateSscc;
    case Gs1Checker::gtin:
        return &Gs1FieldParser::validateGtin;
    case Gs1Checker::date:
        return &Gs1FieldParser::validateDate;
    case Gs1Checker::field:
        return [=](const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser& parser) {
            return Gs1FieldParser::validateField(ai, minimum, maximum, result, remaining, parser, characterSet);
        };
    case Gs1Checker::fixedField:
        return [=](const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser&) {
            return Gs1FieldParser::validateFixedField(ai, maximum, result, remaining, characterSet);
        };
    case Gs1Checker::integer:
        return [=](const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser& parser) {
            return Gs1FieldParser::validateInteger(ai, minimum, maximum, result, remaining, parser);
        };
    case Gs1Checker::amount:
        return [=](const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser& parser) {
            // The field name gets an "x" in place of the indicator digit: key 392 is reported as
            // 392x.
            return Gs1FieldParser::validateInteger(ai + "x", minimum, maximum, result, remaining, parser);
        };
    case Gs1Checker::fixedInteger:
        return [=](const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser&) {
            return Gs1FieldParser::validateFixedInteger(ai, maximum, result, remaining);
        };
    case Gs1Checker::decimal:
        // The row counts the indicator digit; the checker counts the digits after it.
        return [=](const std::string& ai, Result& result, StringRef& remaining, const Gs1AiParser&) {
            return Gs1FieldParser::validateDecimal(ai, maximum - 1, result, remaining);
        };
    }
    return {};
}

bool hasIndicatorDigit(Gs1Checker checker) { return checker == Gs1Checker::amount || checker == Gs1Checker::decimal; }

}  // namespace

// Both ends are included, and the keys take the width of firstKey: 01 to 03 gives 01, 02 and 03.
std::vector<std::string> gs1AiKeys(const Gs1AiRow& row) {
    std::vector<std::string> keys;
    const std::int32_t lastNumber = decimalValue(StringRef(row.lastKey));
    for (std::int32_t number = decimalValue(StringRef(row.firstKey)); number <= lastNumber; ++number)
        keys.push_back(keyText(number, row.firstKey.size()));
    return keys;
}

Gs1FieldParser::AiTable Gs1FieldParser::buildAiTable() {
    AiTable table;
    for (const Gs1AiRow& row : kGs1AiRows) {
        const Validator validator = validatorFor(row);
        // emplace keeps an entry that is already there, so when two rows yield the same key the
        // earlier row wins.
        for (std::string& key : gs1AiKeys(row))
            table.emplace(std::move(key), AiEntry{row.minLength, validator, hasIndicatorDigit(row.checker)});
    }
    return table;
}

const Gs1FieldParser::AiTable& Gs1FieldParser::aiTable() {
    // Never deleted, so the table outlives static destruction and can still be read while the
    // program exits.
    static const AiTable& table = *new AiTable(buildAiTable());
    return table;
}

const Gs1FieldParser::AiEntry* Gs1FieldParser::findAi(std::string_view key) {
    const AiTable& table = aiTable();
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace korvane
