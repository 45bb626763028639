#pragma once

#include <array>
#include <cstdint>

// The digits of the 2-of-5 symbologies as five element widths, 1 narrow and 2 wide
// (two wide elements each). Code 25 draws them as five bars with narrow spaces
// between; Interleaved 2 of 5 draws one digit of a pair in the bars and the other in
// the spaces.
inline constexpr std::array<std::array<uint8_t, 5>, 10> kTwoOfFiveDigitPatterns = {{
    {1, 1, 2, 2, 1}, // 0
    {2, 1, 1, 1, 2}, // 1
    {1, 2, 1, 1, 2}, // 2
    {2, 2, 1, 1, 1}, // 3
    {1, 1, 2, 1, 2}, // 4
    {2, 1, 2, 1, 1}, // 5
    {1, 2, 2, 1, 1}, // 6
    {1, 1, 1, 2, 2}, // 7
    {2, 1, 1, 2, 1}, // 8
    {1, 2, 1, 2, 1}, // 9
}};
