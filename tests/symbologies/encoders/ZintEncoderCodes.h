#pragma once

// Module rows printed by the zint encoder (`zint --dump <arguments>`) for data that
// one Code 128 code set, Code 93's 43 characters or a UPC-A / EAN-8 number cover,
// to set beside the fixtures of ZintLinearCodes.h and ZintEanUpcCodes.h. The check
// digits of the numbers are those of the standard's modulo-10 rule.

#include "symbologies/decoders/ZintLinearCodes.h"

#include <array>

namespace zintcodes {

// `-b UPCA -d <the 11 digits after the leading 0>`, text in 13-digit EAN-13 form.
inline constexpr std::array<LinearCode, 5> kUpca = {{
    {"-b UPCA -d 01234567890", "0012345678905", "A3 4C 93 7A 8D 8A A8 44 91 D3 94 EA"},
    {"-b UPCA -d 03600029145", "0036000291452", "A3 5E AF 1A 34 6A B6 74 CD 72 76 CA"},
    {"-b UPCA -d 12345678901", "0123456789012", "A6 49 BD 46 C5 7A A2 48 E9 CB 36 CA"},
    {"-b UPCA -d 98765432109", "0987654321098", "A2 DB BB 5E C5 1A A1 6C CD CB A4 8A"},
    {"-b UPCA -d 04210000526", "0042100005264", "A3 51 93 32 34 6A B9 72 9D B2 85 CA"},
}};

inline constexpr std::array<LinearCode, 4> kMoreEan8 = {{
    {"-b EANX -d 5512345", "55123457", "AC 58 99 26 A8 57 27 44 A"},
    {"-b EANX -d 0000000", "00000000", "A3 46 8D 1A AE 5C B9 72 A"},
    {"-b EANX -d 4006381", "40063812", "A8 C6 8D 5E A8 52 33 6C A"},
    {"-b EANX -d 9999999", "99999995", "A2 C5 8B 16 AE 9D 3A 4E A"},
}};

// `-b CODE128B` keeps code set B for the whole text.
inline constexpr std::array<LinearCode, 5> kCode128SetB = {{
    {"-b CODE128B -d A", "A", "D2 14 62 2C 63 AC"},
    {"-b CODE128B -d Hello, World!", "Hello, World!",
     "D2 18 A2 C8 65 0C A1 1E AC E6 CC E8 D1 EA 4F 65 08 4D 9B 32 86 3A C"},
    {"-b CODE128B -d abc123xyz", "abc123xyz", "D2 12 C2 43 42 C9 CD 9C B2 E7 92 DB DB DB 9A 63 AC"},
    {"-b CODE128B --esc -d ~`{|}\\x7F", "~`{|}\x7F", "D2 11 7A 86 7B 6A F1 47 AF 45 D8 C7 58"},
    {"-b CODE128B -d Code 128 B", "Code 128 B", "D2 11 1A 3D 42 6B 21 B3 27 36 72 E9 9B 32 2C 5E 8C 75 8"},
}};

// zint starts these in code set A and stays there.
inline constexpr std::array<LinearCode, 4> kCode128SetA = {{
    {"-b CODE128 --esc -d ABC\\x09DEF", "ABC\tDEF", "D0 94 62 2C 44 68 69 62 23 44 62 A3 18 EB"},
    {"-b CODE128 --esc -d \\x00\\x1F_ ^", std::string_view("\x00\x1F_ ^", 5), "D0 94 32 F4 53 0D 99 E2 B1 B6 3A C"},
    {"-b CODE128 --esc -d HELLO\\x0D\\x0A", "HELLO\r\n", "D0 98 A2 34 46 E8 DD 1D BD D4 32 AF 18 EB"},
    {"-b CODE128 --esc -d A\\x01", "A\x01", "D0 94 62 58 77 AC 75 8"},
}};

// zint starts an even number of digits in code set C and stays there.
inline constexpr std::array<LinearCode, 4> kCode128SetC = {{
    {"-b CODE128 -d 1234", "1234", "D3 96 72 2C 49 EC 75 8"},
    {"-b CODE128 -d 00", "00", "D3 9B 33 33 63 AC"},
    {"-b CODE128 -d 9876543210", "9876543210", "D3 9E 8B 28 75 8C 6D 91 3D D6 3A C"},
    {"-b CODE128 -d 123456789012", "123456789012", "D3 96 72 2C 71 6C 29 BD AC E7 58 C7 58"},
}};

inline constexpr std::array<LinearCode, 6> kMoreCode93 = {{
    {"-b CODE93 -d A", "A", "AF 6A 35 19 6A F4"},
    {"-b CODE93 -d TEST93", "TEST93", "AF 69 B2 5A CD 34 2A 85 76 91 57 A"},
    {"-b CODE93 -d CODE 93", "CODE 93", "AF 68 A5 99 4C 97 4A 15 42 C9 45 2B D"},
    // Past 20 and 15 characters the weights of C and K start over.
    {"-b CODE93 -d ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU",
     "AF 6A 34 9A 2C A6 4B 15 68 B2 58 A6 91 AA C5 32 8D 2C 8B 6D 36 5A CD 36 5B 35 4C AF 4"},
    {"-b CODE93 -d X-1.5 $/+%", "X-1.5 $/+%", "AF 59 A5 D4 8E A4 93 A5 CA B7 5D B5 DD 4D 45 7A"},
    {"-b CODE93 -d 0000000000000000000000000000000000000000", "0000000000000000000000000000000000000000",
     "AF 45 22 91 48 A4 52 29 14 8A 45 22 91 48 A4 52 29 14 8A 45 22 91 48 A4 52 29 14 8A 45 22 91 48 A4 52 29 14 "
     "8A 45 22 91 48 A4 52 29 14 8A 45 22 95 E8"},
}};

} // namespace zintcodes
