#pragma once

#include "base/Waveform.h"

#include <cstdint>
#include <span>

// Drawing of bar-space patterns into a byte row, one byte per pixel: bars 0,
// spaces 255. Every operation appends exactly the pixels it writes, so a row
// never holds more or fewer bytes than its elements add up to. The encoders and
// the blurry reader's pattern tables are drawn with them.

inline constexpr unsigned char kBarPixel = 0;
inline constexpr unsigned char kSpacePixel = 255;

// count x width bytes of value.
void appendModuleRun(uint64_t count, uint64_t width, Waveform<unsigned char>& waveform, unsigned char value);

// Pixels of an element `modules` wide at `moduleWidth` pixels per module: the
// product rounded up, 0 for a negative or undefined product.
uint64_t elementPixels(float modules, uint64_t moduleWidth);

// Whether modules x moduleWidth is a whole, non-negative number of pixels.
bool isWholePixelCount(float modules, uint64_t moduleWidth);

// Elements of whole module widths, alternating bar and space.
void appendModulePattern(std::span<const uint8_t> widths, bool barFirst, uint64_t moduleWidth,
                         Waveform<unsigned char>& waveform);

// Row `row` of a table of module widths; a row outside the table appends nothing.
template <typename Table>
void appendTableRow(const Table& table, int32_t row, bool barFirst, uint64_t moduleWidth,
                    Waveform<unsigned char>& waveform) {
    if (row < 0 || static_cast<size_t>(row) >= table.size())
        return;
    appendModulePattern(table[static_cast<size_t>(row)], barFirst, moduleWidth, waveform);
}

// Elements given as 1 (narrow, one module) or 2 (wide, wideRatio modules),
// alternating bar and space.
void appendWideNarrowPattern(std::span<const uint8_t> classes, bool barFirst, uint64_t moduleWidth, float wideRatio,
                             Waveform<unsigned char>& waveform);
