#pragma once

// GS1 DataBar codes made by the zint encoder: `zint --dump -b 29 -d <digits>` (omnidirectional),
// `-b 30` (Limited), and for codes with a composite component `-b 132` and `-b 133` with
// `--primary=<digits> -d "[99]1234"`, of which only the linear row (the last) is kept.

#include <array>

namespace zintcodes {

struct DataBarCode {
    const char* digits;  // the GTIN without its check digit
    bool linked;
    const char* row;
};

inline constexpr std::array<DataBarCode, 6> kDataBarOmni = {{
    {"0123456789012", false, "51 10 5C 01 77 3A 9B B9 7F 1C 69 9D"},
    {"0000000000000", false, "54 80 47 F9 7F 2A AB 01 7F DD FE D5"},
    {"9999999999999", false, "4B B8 47 F9 7B 4E 8F D5 7F 04 7D 5D"},
    {"2001234567890", false, "51 D0 4F E1 4D BE C1 29 60 1C 6D 8D"},
    {"0000000000001", false, "54 80 47 F9 7F 2A AD 01 7F 8D FE D5"},
    {"0123456789012", true, "04 ED 84 70 17 6B CF 4E 96 01 C6 42 D"},
}};

inline constexpr std::array<DataBarCode, 6> kDataBarLimited = {{
    {"0123456789012", false, "50 39 42 94 AD 34 73 55 E1 40"},
    {"1000000000000", false, "4D DA 6C 16 D5 15 72 BC 23 40"},
    {"0000000000000", false, "55 50 20 75 D4 95 55 02 07 40"},
    {"1999999999999", false, "4F 36 B7 D5 6B 15 0B 8D 79 40"},
    {"0950110153000", false, "58 67 B5 12 AE 94 8B 64 E7 40"},
    {"0123456789012", true, "54 12 C7 94 AD 34 73 55 E1 40"},
}};

} // namespace zintcodes
