#pragma once

// Symbol values read off zint's module rows (ZintLinearCodes.h, ZintEanUpcCodes.h)
// through the symbol pattern tables, as a detector would deliver them. A symbol that
// no table row matches reads as -1, so a wrong table row shows as a failed read.

#include "symbologies/ZintDump.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode11.h"
#include "symbologies/patterns/BcCodabarPatterns.h"
#include "symbologies/patterns/BcCode128Patterns.h"
#include "symbologies/patterns/BcCode39Patterns.h"
#include "symbologies/patterns/BcCode93Patterns.h"
#include "symbologies/patterns/BcEANUPCPatterns.h"
#include "symbologies/patterns/BcTwoOfFivePatterns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zintvalues {

using Values = std::vector<int32_t>;

// The index of the first row equal to widths, or -1.
template <typename Table>
int32_t rowOf(const Table& table, std::span<const int> widths, size_t rowCount = 0) {
    const size_t rows = rowCount == 0 ? table.size() : rowCount;
    for (size_t row = 0; row < rows; ++row)
        if (std::equal(table[row].begin(), table[row].end(), widths.begin(), widths.end()))
            return static_cast<int32_t>(row);
    return -1;
}

inline std::vector<int> runs(std::string_view dump) { return zintdump::runs(zintdump::modules(dump)); }

// zint draws narrow elements one module wide: 1 narrow, 2 wide.
inline std::vector<int> widthClasses(std::span<const int> widths) {
    std::vector<int> classes;
    for (const int width : widths)
        classes.push_back(width == 1 ? 1 : 2);
    return classes;
}

// Every second of count runs from first.
inline std::vector<int> everySecond(std::span<const int> widths, size_t first, size_t count) {
    std::vector<int> picked;
    for (size_t i = first; i < count; i += 2)
        picked.push_back(widths[i]);
    return picked;
}

// Symbols of six module widths, the last one drawn with a final bar (stop): the stop
// reads as the value of its first six widths.
template <typename Table, typename Stop>
Values sixWideSymbolsAndStop(std::string_view dump, const Table& symbols, const Stop& stop) {
    const std::vector<int> r = runs(dump);
    const std::span<const int> all(r);
    Values values;
    size_t i = 0;
    for (; i + stop.size() < r.size(); i += 6)
        values.push_back(rowOf(symbols, all.subspan(i, 6)));
    const bool isStop = std::equal(all.begin() + static_cast<long>(i), all.end(), stop.begin(), stop.end());
    values.push_back(isStop ? rowOf(symbols, all.subspan(i, 6)) : -1);
    return values;
}

// Start, data, check and stop.
inline Values code128(std::string_view dump) {
    return sixWideSymbolsAndStop(dump, kCode128SymbolPatterns, kCode128StopPattern);
}

// Nine elements and a gap per character, start and stop included.
inline Values code39(std::string_view dump) {
    const std::vector<int> r = runs(dump);
    Values values;
    for (size_t i = 0; i + 9 <= r.size(); i += 10)
        values.push_back(rowOf(kCode39SymbolPatterns, widthClasses(std::span(r).subspan(i, 9))));
    return values;
}

// Start, data, C, K and stop.
inline Values code93(std::string_view dump) {
    return sixWideSymbolsAndStop(dump, kCode93SymbolPatterns, kCode93StopPattern);
}

// Seven elements and a gap per character, start and stop included.
inline Values codabar(std::string_view dump) {
    const std::vector<int> r = runs(dump);
    Values values;
    for (size_t i = 0; i + 7 <= r.size(); i += 8)
        values.push_back(rowOf(kCodabarSymbolPatterns, widthClasses(std::span(r).subspan(i, 7))));
    return values;
}

// Start with its gap, characters with theirs, and the stop without (value 11 for both).
inline Values code11(std::string_view dump) {
    const auto& data = BcSymbologyDescriptionCode11::dataPatterns();
    const auto& startStop = BcSymbologyDescriptionCode11::startStopPatterns()[0];
    const std::vector<int> r = runs(dump);
    const std::span<const int> all(r);
    const auto startStopValue = [&](std::span<const int> widths) {
        return std::equal(widths.begin(), widths.end(), startStop.begin()) ? BcSymbologyDescriptionCode11::kStartStopValue
                                                                           : -1;
    };
    Values values{startStopValue(all.first(6))};
    size_t i = 6;
    for (; i + 5 < r.size(); i += 6)
        values.push_back(rowOf(data, all.subspan(i, 6)));
    values.push_back(startStopValue(all.subspan(i)));
    return values;
}

// Digits in the five bars of ten runs each, between a six-run start and a five-run stop.
inline Values code25(std::string_view dump) {
    const std::vector<int> r = runs(dump);
    const std::span<const int> digits = std::span(r).subspan(6, r.size() - 11);
    Values values;
    for (size_t i = 0; i + 10 <= digits.size(); i += 10)
        values.push_back(rowOf(kTwoOfFiveDigitPatterns, widthClasses(everySecond(digits.subspan(i, 10), 0, 10))));
    return values;
}

// Digit pairs in the bars and the spaces of ten runs, between a four-run start and a
// three-run stop.
inline Values itf(std::string_view dump) {
    const std::vector<int> r = runs(dump);
    const std::span<const int> pairs = std::span(r).subspan(4, r.size() - 7);
    Values values;
    for (size_t i = 0; i + 10 <= pairs.size(); i += 10) {
        const std::span<const int> pair = pairs.subspan(i, 10);
        values.push_back(rowOf(kTwoOfFiveDigitPatterns, widthClasses(everySecond(pair, 0, 10))));
        values.push_back(rowOf(kTwoOfFiveDigitPatterns, widthClasses(everySecond(pair, 1, 10))));
    }
    return values;
}

// Four bits per digit, most significant first: a 1 is a bar of 2 and a space of 1, a 0
// a bar of 1 and a space of 2; between a two-run start and a three-run stop.
inline Values msiPlessey(std::string_view dump) {
    const std::vector<int> r = runs(dump);
    const std::span<const int> digits = std::span(r).subspan(2, r.size() - 5);
    Values values;
    for (size_t i = 0; i + 8 <= digits.size(); i += 8) {
        int32_t digit = 0;
        for (size_t bit = 0; bit < 4; ++bit) {
            const int bar = digits[i + 2 * bit];
            const int space = digits[i + 2 * bit + 1];
            if (bar + space != 3)
                digit = -100;
            digit = digit * 2 + (bar == 2 ? 1 : 0);
        }
        values.push_back(digit < 0 ? -1 : digit);
    }
    return values;
}

// The EAN/UPC character of seven modules at offset: a left-half one begins with a
// space (codes L and G), a right-half one with a bar (code R, the widths of code L).
inline int32_t eanUpcCharacter(const std::vector<bool>& modules, size_t offset) {
    const std::vector<bool> character(modules.begin() + static_cast<long>(offset),
                                      modules.begin() + static_cast<long>(offset + 7));
    const std::vector<int> widths = zintdump::runs(character);
    const bool rightHalf = character.front();
    return rowOf(kEANUPCDigitPatterns, widths, rightHalf ? 10 : 0);
}

// Characters at the given module offsets of a row.
inline Values eanUpcCharacters(std::string_view dump, std::span<const size_t> offsets) {
    const std::vector<bool> modules = zintdump::modules(dump);
    Values values;
    for (const size_t offset : offsets)
        values.push_back(offset + 7 <= modules.size() ? eanUpcCharacter(modules, offset) : -1);
    return values;
}

// Guard of three modules, four characters, centre guard of five, four characters.
inline Values ean8(std::string_view dump) {
    static constexpr std::array<size_t, 8> kOffsets = {3, 10, 17, 24, 36, 43, 50, 57};
    return eanUpcCharacters(dump, kOffsets);
}

// Guard of three modules, six characters, centre guard of five, six characters.
inline Values ean13(std::string_view dump) {
    static constexpr std::array<size_t, 12> kOffsets = {3, 10, 17, 24, 31, 38, 50, 57, 64, 71, 78, 85};
    return eanUpcCharacters(dump, kOffsets);
}

inline Values upce(std::string_view dump) {
    static constexpr std::array<size_t, 6> kOffsets = {3, 10, 17, 24, 31, 38};
    return eanUpcCharacters(dump, kOffsets);
}

// A start guard of four modules, then characters separated by two modules.
inline Values addOn(std::string_view dump, size_t digits) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < digits; ++i)
        offsets.push_back(4 + 9 * i);
    return eanUpcCharacters(dump, offsets);
}

} // namespace zintvalues
