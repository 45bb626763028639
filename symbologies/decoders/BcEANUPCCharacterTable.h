#pragma once

#include <string_view>

// EAN and UPC symbol values are digits read in odd parity (0 to 9) or in even parity
// (the digit plus 10); both halves of the table give the digit.
inline constexpr std::string_view kEANUPCCharacterTable = "01234567890123456789";
