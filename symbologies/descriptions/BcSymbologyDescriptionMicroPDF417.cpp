/*
 * Sets the MicroPDF417 row measures and looks up error-correction counts by symbol size. Two
 * tables, one for plain symbols and one for CC-A components, go through the same search. They
 * cannot be merged, because a size may be in both with different counts: 2 columns by 8 rows has 8
 * in the first and 5 in the second.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionMicroPDF417.h"

#include <algorithm>
#include <array>

namespace {

using SymbolSize = BcSymbologyDescriptionMicroPDF417::SymbolSize;

// The array size must match the number of entries: missing ones would become 0 x 0 sizes, which a
// lookup of 0 rows and 0 columns would find.
constexpr std::array<SymbolSize, 34> kSymbolSizes = {{
    {1, 11, 7},  {1, 14, 7},  {1, 17, 7},  {1, 20, 8},  {1, 24, 8},  {1, 28, 8},
    {2, 8, 8},   {2, 11, 9},  {2, 14, 9},  {2, 17, 10}, {2, 20, 11}, {2, 23, 13}, {2, 26, 15},
    {3, 6, 12},  {3, 8, 14},  {3, 10, 16}, {3, 12, 18}, {3, 15, 21}, {3, 20, 26}, {3, 26, 32},
    {3, 32, 38}, {3, 38, 44}, {3, 44, 50},
    {4, 4, 8},   {4, 6, 12},  {4, 8, 14},  {4, 10, 16}, {4, 12, 18}, {4, 15, 21}, {4, 20, 26},
    {4, 26, 32}, {4, 32, 38}, {4, 38, 44}, {4, 44, 50},
}};

// CC-A has no 2 x 11 size.
constexpr std::array<SymbolSize, 17> kCompositeSizes = {{
    {2, 5, 4}, {2, 6, 4}, {2, 7, 5}, {2, 8, 5}, {2, 9, 6}, {2, 10, 6}, {2, 12, 7},
    {3, 4, 4}, {3, 5, 5}, {3, 6, 6}, {3, 7, 7}, {3, 8, 7},
    {4, 3, 4}, {4, 4, 5}, {4, 5, 6}, {4, 6, 7}, {4, 7, 8},
}};

// Takes rows before columns, while the table entries list columns first. Rows 11 and columns 1
// give 7; swapped, they give none.
std::optional<int32_t> errorCorrectionCount(std::span<const SymbolSize> sizes, int32_t rows, int32_t columns) {
    const auto size = std::find_if(sizes.begin(), sizes.end(), [rows, columns](const SymbolSize& s) {
        return s.rows == rows && s.columns == columns;
    });
    if (size == sizes.end())
        return std::nullopt;
    return size->errorCorrectionCount;
}

} // namespace

BcSymbologyDescriptionMicroPDF417::BcSymbologyDescriptionMicroPDF417() {
    quietZoneBefore_ = 1;
    quietZoneAfter_ = 1;
    minimumSymbolCount_ = 1;
    maximumSymbolCount_ = 44;
    elementsPerSymbol_ = 8;
    startElements_ = 6;
    stopElements_ = 7;
    symbolWidth_ = 17;
    startWidth_ = 10;
    // The 10 modules of a row address pattern plus the one-module stop bar.
    stopWidth_ = 11;
    reportsStartStopValues_ = true;
    rowAddressElements_ = 6;
    minimumWidth_ = computeMinimumWidth();
}

std::span<const BcSymbologyDescriptionMicroPDF417::SymbolSize> BcSymbologyDescriptionMicroPDF417::symbolSizes() {
    return kSymbolSizes;
}

std::optional<int32_t> microPdf417ErrorCorrectionCount(int32_t rows, int32_t columns) {
    return errorCorrectionCount(kSymbolSizes, rows, columns);
}

std::optional<int32_t> compositeMicroPdf417ErrorCorrectionCount(int32_t rows, int32_t columns) {
    return errorCorrectionCount(kCompositeSizes, rows, columns);
}
