#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Bar-space patterns in the tables are written as their element widths in modules, one
// decimal digit per element in reading order (every element is 1 to 9 modules wide), the
// way the symbology standards list them.
template <size_t N>
constexpr std::array<int32_t, N> patternWidths(uint64_t digits) {
    std::array<int32_t, N> widths{};
    for (size_t i = N; i-- > 0;) {
        widths[i] = static_cast<int32_t>(digits % 10);
        digits /= 10;
    }
    return widths;
}
