/*
 * Turns a text or a set of previous rows into rows of a table with three entries: start with a
 * symbol, stop with a symbol, and each ordered pair of symbols. Neighbouring windows overlap by
 * one symbol, so the second value of one row must be the first value of the next, and
 * candidateRows walks a code along that chain. The subclasses set the alphabet size and turn a
 * text position into one or two values. They then go through pairPattern, which refuses missing
 * values and computes the row within its entry.
 */
#include "readers/blurry/BcPatternTableAccessorPairs.h"

#include "readers/blurry/BcPatternTable.h"

#include <string_view>

namespace {

constexpr int32_t code39Values = 43;
constexpr int32_t code93Values = 47;
constexpr int32_t itfValues = 100;
constexpr int32_t msiValues = 10;

// The index in this string is the value used in the row arithmetic, so the order must match the
// order in which the table's rows are laid out. The '*' has index 43, which pairPattern refuses
// for Code 39 with its 43 values.
constexpr std::string_view characterValues = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";

// A character outside the alphabet counts as its first value.
int32_t characterValue(char c) {
    const size_t index = characterValues.find(c);
    return index == std::string_view::npos ? 0 : static_cast<int32_t>(index);
}

// The value of the character at index, or -1 where the text ends.
int32_t characterAt(const std::string& text, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < text.size() ? characterValue(text[static_cast<size_t>(index)])
                                                                   : -1;
}

int32_t digitAt(const std::string& text, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= text.size())
        return -1;
    const char c = text[static_cast<size_t>(index)];
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// A text of odd length leaves its last digit without a partner, and the pair is then -1 as a whole
// rather than a value made of one digit.
int32_t digitPairAt(const std::string& text, int32_t index) {
    const int32_t tens = digitAt(text, index);
    const int32_t units = digitAt(text, index + 1);
    return tens < 0 || units < 0 ? -1 : tens * 10 + units;
}

}  // namespace

// The layout lists the row counts in the order of Entry: start, stop, pair. For ITF that is 100,
// 100 and 10000 rows, which still fits the 16-bit row numbers. The start and stop lists are read
// once here, after the base is built, so that startRows and endRows can return references.
BcPatternTableAccessorPairs::BcPatternTableAccessorPairs(std::shared_ptr<const BcPatternTable> table,
                                                         int32_t symbology, int32_t values, bool stopFollowsSymbol)
    : BcIPatternTableAccessor(withLayout(std::move(table), {values, values, values * values}), symbology),
      values_(values), stopFollowsSymbol_(stopFollowsSymbol), startRows_(getPatternRow(startEntry)),
      endRows_(getPatternRow(stopEntry)) {}

BcPatternRowList BcPatternTableAccessorPairs::candidateRows(const BcPatternPositionContext& context,
                                                            const BcPatternRowList& previousRows) const {
    if (!table_)
        return {};
    if (context.isFirst())
        return startRows_;
    if (context.isLast() && !stopFollowsSymbol_)
        return endRows_;

    BcPatternRowList rows;
    // Only the second value of a previous row restricts what follows. Working by value instead of
    // by row keeps the list short: 10000 ITF pairs end in just 100 values, and each value opens
    // one block of rows.
    for (const int16_t value : distinctValues(previousRows, 1)) {
        if (value < 0 || value >= values_)
            continue;
        if (context.isLast()) {
            rows.push_back(static_cast<uint16_t>(table_->firstRowOf(stopEntry) + value));
            continue;
        }
        // Pairs with the same first value lie next to each other. For MSI Plessey a previous value
        // of 3 gives the pair rows 30 to 39, counted from the entry's first row.
        const int32_t first = table_->firstRowOf(pairEntry) + value * values_;
        for (int32_t j = 0; j < values_; ++j)
            rows.push_back(static_cast<uint16_t>(first + j));
    }
    return rows;
}

std::optional<Waveform<unsigned char>> BcPatternTableAccessorPairs::pairPattern(Entry entry, int32_t first,
                                                                                int32_t second) const {
    // Without the check on both values a wrong one would land on another pair's row: with 10
    // values, first 3 and second 10 would give row 40, which is the pair 4, 0.
    if (first < 0 || first >= values_ || second < 0 || second >= values_)
        return std::nullopt;
    return rowPattern(entry, entry == pairEntry ? first * values_ + second : first);
}

BcPatternTableAccessorCode39::BcPatternTableAccessorCode39(std::shared_ptr<const BcPatternTable> table,
                                                           int32_t symbology)
    : BcPatternTableAccessorPairs(std::move(table), symbology, code39Values, false) {}

// A text of n characters takes n + 1 positions. For "AB" position 0 is start with A, position 1 is
// the pair row 10 * 43 + 11 = 441, and position 2 is stop with B.
std::optional<Waveform<unsigned char>> BcPatternTableAccessorCode39::expectedPattern(int32_t position,
                                                                                     int32_t symbolCount,
                                                                                     const std::string& text) const {
    if (position == 0)
        return pairPattern(startEntry, characterAt(text, 0));
    if (position + 1 == symbolCount)
        return pairPattern(stopEntry, characterAt(text, position - 1));
    return pairPattern(pairEntry, characterAt(text, position - 1), characterAt(text, position));
}

BcPatternTableAccessorCode93::BcPatternTableAccessorCode93(std::shared_ptr<const BcPatternTable> table,
                                                           int32_t symbology)
    : BcPatternTableAccessorPairs(std::move(table), symbology, code93Values, true) {}

std::optional<Waveform<unsigned char>> BcPatternTableAccessorCode93::expectedPattern(int32_t position,
                                                                                     int32_t symbolCount,
                                                                                     const std::string& text) const {
    if (position < 0 || static_cast<size_t>(position) >= text.size())
        return std::nullopt;
    if (position == 0)
        return pairPattern(startEntry, characterAt(text, 0));
    if (position + 1 == symbolCount)
        return pairPattern(stopEntry, characterAt(text, position - 1));
    return pairPattern(pairEntry, characterAt(text, position - 1), characterAt(text, position));
}

BcPatternTableAccessorITF::BcPatternTableAccessorITF(std::shared_ptr<const BcPatternTable> table, int32_t symbology)
    : BcPatternTableAccessorPairs(std::move(table), symbology, itfValues, true) {}

const BcPatternRowList& BcPatternTableAccessorITF::fixedRows(const BcPatternPositionContext& context) const {
    if (context.isFirst())
        return startRows();
    if (context.isLast())
        return endRows();
    return emptyRowList();
}

// Each position moves on by two digits. For "123456" with four positions, position 0 is start with
// 12, position 1 is row 1234, position 2 is row 3456 and position 3 is stop with 56.
std::optional<Waveform<unsigned char>> BcPatternTableAccessorITF::expectedPattern(int32_t position,
                                                                                  int32_t symbolCount,
                                                                                  const std::string& text) const {
    if (position == 0)
        return pairPattern(startEntry, digitPairAt(text, 0));
    if (position + 1 == symbolCount)
        return pairPattern(stopEntry, digitPairAt(text, 2 * position - 2));
    return pairPattern(pairEntry, digitPairAt(text, 2 * position - 2), digitPairAt(text, 2 * position));
}

BcPatternTableAccessorMSIPlessey::BcPatternTableAccessorMSIPlessey(std::shared_ptr<const BcPatternTable> table,
                                                                   int32_t symbology)
    : BcPatternTableAccessorPairs(std::move(table), symbology, msiValues, true) {}

// For "407" the positions are start with 4, pair row 40, pair row 7 and stop with 7. A character
// that is no digit gives no pattern, unlike in Code 39, where it counts as value 0.
std::optional<Waveform<unsigned char>> BcPatternTableAccessorMSIPlessey::expectedPattern(
    int32_t position, int32_t symbolCount, const std::string& text) const {
    if (position == 0)
        return pairPattern(startEntry, digitAt(text, 0));
    if (position + 1 == symbolCount)
        return pairPattern(stopEntry, digitAt(text, position - 1));
    return pairPattern(pairEntry, digitAt(text, position - 1), digitAt(text, position));
}
