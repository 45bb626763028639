#pragma once

#include <array>
#include <cstdint>

// EAN/UPC digits as module widths (ISO/IEC 15420), indexed like the EAN and UPC
// symbol values: 0 to 9 the digit in code L (odd parity), 10 to 19 the digit minus 10
// in code G (even parity, code L reversed). Left-half characters begin with a space.
// Code R, used in the right half, has the widths of code L and begins with a bar.
inline constexpr std::array<std::array<uint8_t, 4>, 20> kEANUPCDigitPatterns = {{
    {3, 2, 1, 1}, // L 0
    {2, 2, 2, 1}, // L 1
    {2, 1, 2, 2}, // L 2
    {1, 4, 1, 1}, // L 3
    {1, 1, 3, 2}, // L 4
    {1, 2, 3, 1}, // L 5
    {1, 1, 1, 4}, // L 6
    {1, 3, 1, 2}, // L 7
    {1, 2, 1, 3}, // L 8
    {3, 1, 1, 2}, // L 9
    {1, 1, 2, 3}, // G 0
    {1, 2, 2, 2}, // G 1
    {2, 2, 1, 2}, // G 2
    {1, 1, 4, 1}, // G 3
    {2, 3, 1, 1}, // G 4
    {1, 3, 2, 1}, // G 5
    {4, 1, 1, 1}, // G 6
    {2, 1, 3, 1}, // G 7
    {3, 1, 2, 1}, // G 8
    {2, 1, 1, 3}, // G 9
}};
