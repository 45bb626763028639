#pragma once

// Codes made by the zint encoder (`zint --dump -b <symbology> -d <data>`), from
// which the tests take their pattern tables and module rows: an independent
// source of the symbologies' patterns.

#include <array>
#include <cstdint>
#include <vector>

namespace zintcodes {

struct ValuedDump {
    const char* dump;
    // The symbol values of the symbol characters the dump starts with (check
    // character and stop pattern left out).
    std::vector<int32_t> values;
};

inline std::vector<int32_t> valueRange(int32_t first, int32_t last, std::vector<int32_t> before = {}) {
    for (int32_t v = first; v <= last; ++v)
        before.push_back(v);
    return before;
}

// Code 128 (-b 20): every symbol value 0 to 105. 103, 104 and 105 are the start
// patterns A, B and C; 100 and 101 switch code set, 102 is FNC1.
inline const std::array<ValuedDump, 7> kCode128 = {{
    // -d "000102...49"
    {"D3 9B 33 36 66 69 31 23 22 64 C8 98 91 93 24 64 4C 49 67 26 E4 CE B9 93 B2 73 67 2C B9 93 B7 26 74 ED DD 33 96 "
     "72 6E C9 CD 39 96 D8 D8 D8 DA 8C 45 88 8D 62 23 44 62 D1 18 A3 11 5B 8B 1D 1B AE C5 C6 8E DD DB 47 62 8C 75 8",
     valueRange(0, 49, {105})},
    // -d "505152...99"
    {"D3 98 BB 74 6E 2D DD D6 3A 37 16 ED 1D 8B 8D 77 AC 85 E2 A9 85 0C 96 12 1A 16 42 6B 21 61 26 84 C2 86 90 CB 09 "
     "65 0F 75 85 23 D5 3C 97 92 7A F2 4F 49 E5 E9 3C A7 92 DB DB DB DB 57 8A 3D 17 AF 45 E2 F5 1E 8A EF 51 8C 75 8",
     valueRange(50, 99, {105})},
    // -d "0000a"
    {"D3 9B 33 66 5E E9 61 1D B1 D6", {105, 0, 0, 100}},
    // --esc -d "0000\x01"
    {"D3 9B 33 66 75 E9 61 8B B1 D6", {105, 0, 0, 101}},
    // --esc -d "\x01"
    {"D0 92 C2 58 63 AC", {103, 65}},
    // -d "a"
    {"D2 12 C2 43 63 AC", {104, 65}},
    // -b 16 -d "[01]12345678901231"
    {"D3 9E BB 36 59 C8 B1 C5 B0 A6 F6 B3 9B 1A 19 63 AC", {105, 102, 1}},
}};

// Code 39 (-b 8) -d "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%": the 43 characters in value
// order between two start/stop characters "*" (value 43). Wide elements are 2 modules.
inline constexpr const char* kCode39All =
    "96 D5 36 B4 AD 65 6D 95 53 5B 4D 56 6A A5 B6 96 AC B5 A9 6B 4B 6D 2A B2 DA CA B6 55 4D B5 35 69 AA CD 6A 9A D4 "
    "DB 52 AD 36 B4 AD A5 56 6D 59 5A CA B6 59 56 9A B6 6A A5 AD 96 A9 B5 4A DB 2B 53 5A 92 54 94 A5 25 49 29 6D";

// Codabar (-b 18), values in the order "0123456789-$:/.+ABCD".
inline const std::array<ValuedDump, 2> kCodabar = {{
    // -d "A0123456789-$:/.+B"
    {"B2 55 35 65 4B 65 56 96 A5 2B 4B 53 56 95 4D 59 5A DB 6B 6D AB 6D 25 8",
     {16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}},
    // -d "C0D"
    {"A4 D5 35 32", {18, 0, 19}},
}};

// Rows of the binarizer tests, with the data they carry.
inline constexpr std::array<const char*, 3> kRows = {
    // -b 20 -d "Korvane 5.7.0"
    "D2 16 3A 3D 49 EF 49 2C 30 A5 90 D9 9B 92 67 76 E9 9D 3B 34 46 3A C",
    // -b 8 -d "KV-570"
    "96 D6 A9 A6 AD 2B 6D 35 52 DA 9B 52 DA",
    // -b 3 -d "12345678"
    "AE 8A E3 BA 28 E8 E2 A2 B8 EE 8",
};

} // namespace zintcodes
