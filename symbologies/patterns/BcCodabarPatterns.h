#pragma once

#include <array>
#include <cstdint>

// Codabar symbol characters as seven element widths, bar first, 1 narrow and 2 wide,
// indexed by symbol value: "0" to "9", "-", "$", ":", "/", ".", "+" and the
// start/stop characters "A" to "D".
inline constexpr std::array<std::array<uint8_t, 7>, 20> kCodabarSymbolPatterns = {{
    {1, 1, 1, 1, 1, 2, 2}, // "0"
    {1, 1, 1, 1, 2, 2, 1}, // "1"
    {1, 1, 1, 2, 1, 1, 2}, // "2"
    {2, 2, 1, 1, 1, 1, 1}, // "3"
    {1, 1, 2, 1, 1, 2, 1}, // "4"
    {2, 1, 1, 1, 1, 2, 1}, // "5"
    {1, 2, 1, 1, 1, 1, 2}, // "6"
    {1, 2, 1, 1, 2, 1, 1}, // "7"
    {1, 2, 2, 1, 1, 1, 1}, // "8"
    {2, 1, 1, 2, 1, 1, 1}, // "9"
    {1, 1, 1, 2, 2, 1, 1}, // "-"
    {1, 1, 2, 2, 1, 1, 1}, // "$"
    {2, 1, 1, 1, 2, 1, 2}, // ":"
    {2, 1, 2, 1, 1, 1, 2}, // "/"
    {2, 1, 2, 1, 2, 1, 1}, // "."
    {1, 1, 2, 1, 2, 1, 2}, // "+"
    {1, 1, 2, 2, 1, 2, 1}, // "A"
    {1, 2, 1, 2, 1, 1, 2}, // "B"
    {1, 1, 1, 2, 1, 2, 2}, // "C"
    {1, 1, 1, 2, 2, 2, 1}, // "D"
}};
