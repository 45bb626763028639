#pragma once

#include "readers/sharp1d/BcSymbolPattern.h"

#include <cstdint>
#include <ranges>

// A pattern-list entry from a table row of element widths.
template <std::ranges::input_range Widths>
BcSymbolPattern symbolPatternOf(int32_t value, const Widths& widths) {
    BcSymbolPattern pattern{value, {}};
    for (const auto width : widths)
        pattern.elements.push_back(static_cast<unsigned char>(width));
    return pattern;
}
