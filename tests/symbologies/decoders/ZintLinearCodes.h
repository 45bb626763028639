/*
 * Holds constant test vectors for linear symbologies, one array per symbology, each entry pairing
 * an encoder command with the expected text and the drawn modules. The readers in
 * ZintSymbolValues.h turn a dump into bar and space widths and then into symbol values, which can
 * be compared with what the text should give. Start, stop and check characters are in the dump
 * whether or not the text shows them, so the two differ in length by rules that vary with the
 * symbology. Everything is inline constexpr, so the header can be included in several test
 * sources.
 */
#pragma once

// 1D codes made by the zint encoder with `zint --dump <arguments>`, each with the bytes
// it carries: zint's input after its own conversion (Latin-1 for Code 128, the check
// digits zint printed in its human-readable text, a group separator for each FNC1 of
// GS1-128).

#include <array>
#include <string_view>

namespace zintcodes {

// The array sizes below are written out by hand: an entry too many does not compile, while one too
// few leaves a last element with null pointers.
struct LinearCode {
    const char* zintArguments;
    // A view rather than a C string because the data may contain zero bytes. Such entries pass
    // their length explicitly, since a view made from a bare literal ends at the first zero.
    std::string_view text;
    // Hexadecimal digits of four modules each, a 1 bit being a bar. The last digit is filled up
    // with spaces: Code 128 "99" is 11 + 11 + 11 + 13 = 46 modules, drawn as 12 digits or 48
    // modules.
    const char* dump;
};

// The rows begin in each of the three code sets: D3 opens with start C, D2 with start B and D0
// with start A. Later rows switch or shift between sets and use bytes above 127. A literal such as
// "ab\x01" "cd" is split because a hex escape takes in every hex digit that follows it, so
// "\x01cd" would be read as one character.
inline constexpr std::array<LinearCode, 12> kCode128 = {{
    {"-b CODE128 -d 00010203040506070809101112131415161718192021222324252627282930313233343536373839404142434445464748",
     "00010203040506070809101112131415161718192021222324252627282930313233343536373839404142434445464748",
     "D3 9B 33 36 66 69 31 23 22 64 C8 98 91 93 24 64 4C 49 67 26 E4 CE B9 93 B2 73 67 2C B9 93 B7 26 74 ED DD 33 96 72 6E C9 CD 39 96 D8 D8 D8 DA 8C 45 88 8D 62 23 44 62 D1 18 A3 11 5B 8B 1D 1B AE C5 C6 8E DD DB C5 63 AC"},
    {"-b CODE128 -d 49505152535455565758596061626364656667686970717273747576777879808182838485868788899091929394959697",
     "49505152535455565758596061626364656667686970717273747576777879808182838485868788899091929394959697",
     "D3 9A 3B 17 6E 8D C5 BB BA C7 46 E2 DD A3 B1 71 AE F5 90 BC 55 30 A1 92 C2 43 42 C8 4D 64 2C 24 D0 98 50 D2 19 61 2C A1 EE B0 A4 7A A7 92 F2 4F 5E 49 E9 3C BD 27 94 F2 5B 7B 7B 7B 6A F1 47 A2 F5 E8 BC 5E A2 31 63 AC"},
    {"-b CODE128 -d 99",
     "99",
     "D3 97 7B AF 63 AC"},
    {"-b CODE128 --binary --esc -d  !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO",
     " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO",
     "D2 1B 33 36 66 69 31 23 22 64 C8 98 91 93 24 64 4C 49 67 26 E4 CE B9 97 7B 36 76 EB B1 0B 36 F5 EE E4 DD 93 9A 73 2D B1 B1 B1 B5 18 8B 11 1A C4 46 88 C5 A2 31 46 22 B7 16 3A 37 5D 8B 8D 1D B9 A6 3A C"},
    {"-b CODE128 --binary --esc -d PQRSTUVWXYZ[\\x5C]^_`abcdefghijklmnopqrstuvwxyz{|}~\\x7F",
     "PQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\x7F",
     "D2 1D DB 47 62 ED D1 B8 B7 77 58 E8 DC 5B B4 76 2E 35 DE B2 17 8A A6 14 32 58 48 68 59 09 AC 85 84 9A 13 0A 1A 43 2C 25 94 3D D6 14 8F 54 F2 5E 49 EB C9 3D 27 97 A4 F2 9E 4B 6F 6F 6F 6D 5E 28 F4 5E BD 12 7B 1D 6"},
    {"-b CODE128 --binary --esc -d \\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09\\x0A\\x0B\\x0C\\x0D\\x0E\\x0F\\x10\\x11\\x12\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1A\\x1B\\x1C\\x1D\\x1E\\x1F",
     std::string_view("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 32),
     "D0 94 32 58 48 68 59 09 AC 85 84 9A 13 0A 1A 43 2C 25 94 3D D6 14 8F 54 F2 5E 49 EB C9 3D 27 97 A4 F2 9E 4B 6F 6F 6F 6D 5E 28 F4 5E BD 19 9B 1D 6"},
    {"-b CODE128 --binary --esc -d ab\\x01cd",
     "ab\x01" "cd",
     "D2 12 C2 43 7A 29 61 0B 21 36 EE C7 58"},
    {"-b CODE128 --binary --esc -d \\x01\\x02abc\\x03\\x04",
     "\x01\x02" "abc\x03\x04",
     "D0 92 C2 43 5E E9 61 21 A1 67 5E 85 90 9B BB 63 AC"},
    {"-b CODE128 --binary --esc -d \\x01\\x81AB",
     "\x01\x81" "AB",
     "D0 92 C3 AF 4B 0A 31 16 2C 76 3A C"},
    {"-b CODE128 -d D\xC3\xA9j\xC3\xA0 vu",
     "D\xE9j\xE0 vu",
     "D2 16 22 F7 43 48 65 7B A8 66 CC F4 93 CB D7 63 AC"},
    {"-b CODE128 -d \xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC",
     "\xC0\xC9\xCE\xD5\xDC\xE0\xE9\xEE\xF5\xFC",
     "D2 17 BA F7 63 6C 45 71 B7 77 7A A1 90 D3 0A 4F 2A F1 D8 B1 D6"},
    {"-b CODE128 -d \xC3\x80\xC3\x89\xC3\x8E" "12345678\xC3\x95\xC3\x9C",
     "\xC0\xC9\xCE" "12345678\xD5\xDC",
     "D2 17 BB 1B 5E EC 45 7B AE 35 DE B3 91 63 8B 61 4B DD 7B B7 75 EE EF 58 8B 1D 6"},
}};

// The text starts with a separator for the FNC1 after the start character. In the first row [10]
// has a variable length and needs another one before [21], while [01] always has 14 digits and
// needs none.
inline constexpr std::array<LinearCode, 3> kGs1128 = {{
    {"-b GS1_128 -d [01]09501101530003[10]AB1[21]XY",
     "\x1D" "010950110153000310AB1\x1D" "21XY",
     "D3 9E BB 36 64 8C 5D 89 33 66 EE D9 92 63 22 5E EA 31 16 27 35 DE F5 DB 92 F7 71 6E D1 8A 31 D6"},
    {"-b GS1_128 -d [10]1",
     "\x1D" "101",
     "D2 1E BA 73 4E C9 CD 1D B1 D6"},
    // The linear row (the last) of a GS1-128 composite.
    {"-b GS1_128_CC --primary=[01]09501101530003 -d [10]AB1",
     "\x1D" "0109501101530003",
     "D3 9E BB 36 64 8C 5D 89 33 66 EE D9 92 63 AF 6E 8C 75 8"},
}};

// The start and stop asterisks are drawn but are not in the text. With --vers=1 a mod 43 check
// character joins the text: CODE39 sums to 12 + 24 + 13 + 14 + 3 + 9 = 75, and 75 mod 43 = 32 is
// W.
inline constexpr std::array<LinearCode, 3> kCode39 = {{
    {"-b CODE39 -d 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
     "96 D5 36 B4 AD 65 6D 95 53 5B 4D 56 6A A5 B6 96 AC B5 A9 6B 4B 6D 2A B2 DA CA B6 55 4D B5 35 69 AA CD 6A 9A D4 DB 52 AD 36 B4 AD A5 56 6D 59 5A CA B6 59 56 9A B6 6A A5 AD 96 A9 B5 4B 68"},
    {"-b CODE39 -d -. $/+%",
     "-. $/+%",
     "96 D4 AD B2 B5 35 A9 25 49 4A 52 54 92 96 D"},
    {"-b CODE39 --vers=1 -d CODE39",
     "CODE39W",
     "96 D6 D2 B5 A5 59 6D 65 6C AA CB 59 AA 96 D"},
}};

// Characters outside the basic set are drawn as a pair, a shift character and a letter. In "Hello,
// World!" H, the space and W take one symbol each and the other ten take two, so with start and
// stop the row has 25 symbols.
inline constexpr std::array<LinearCode, 2> kCode39FullAscii = {{
    {"-b EXCODE39 -d Hello, World!",
     "Hello, World!",
     "96 D6 A6 A5 25 AC A9 49 5A 9A 52 56 A6 94 96 B4 A4 A5 6A 69 AD 66 AA 52 5A D2 94 96 AC A5 25 6A 69 49 56 5A 4A 5A 96 96 D"},
    {"-b EXCODE39 --esc -d \\0\\x01\\x1B;@[`{\\x7F:a",
     std::string_view("\x00\x01\x1B;@[`{\x7F:a", 11),
     "96 D5 24 B2 AD 24 AD 4B 52 4B 52 D4 92 B6 55 24 A6 AD 49 2D 53 52 4B 35 54 92 B6 95 24 AB 65 25 29 B5 4A 4B 52 D2 DA"},
}};

// The C and K check characters are drawn but left out of the text. The row for "-. $/+%" holds a
// start, seven characters, C and K of 9 modules each and a stop of 10, which makes 100 modules or
// 25 digits.
inline constexpr std::array<LinearCode, 4> kCode93 = {{
    {"-b CODE93 -d 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
     "AF 45 29 14 4A 14 A2 49 22 A8 44 A1 5A 8D 26 8B 29 92 C5 5A 2C 96 29 A4 6A B1 4C A3 4B 22 DB 4D 96 B3 4D 96 CD 5B 2C D3 69 D6 8B 69 5E 8"},
    {"-b CODE93 -d -. $/+%",
     "-. $/+%",
     "AF 4B BA 9D 2E 55 BA ED AE CB 4A 2B D"},
    {"-b CODE93 --esc -d a\\x01!@",
     "a\x01!@",
     "AF 4C B5 12 6D 47 5B 51 DA CD 5D B9 55 E8"},
    {"-b CODE93 --esc -d Hello, World!\\0",
     std::string_view("Hello, World!\x00", 14),
     "AF 59 26 59 29 95 62 65 58 99 4B 3A D5 8E 95 B2 65 2C 99 6C A6 55 89 96 53 AD A8 ED 65 A5 14 4A F4"},
}};

// The start and stop letters belong to the text here. The two rows together use all four letters
// and all sixteen data characters.
inline constexpr std::array<LinearCode, 2> kCodabar = {{
    {"-b CODABAR -d A0123456789B",
     "A0123456789B",
     "B2 55 35 65 4B 65 56 96 A5 2B 4B 53 56 95 25 8"},
    {"-b CODABAR -d C-$:/.+D",
     "C-$:/.+D",
     "A4 D4 D5 95 AD B6 B6 DA B6 D4 C8"},
}};

// The text ends with the check digits, two by default and one with --vers=1. For 12-3, with the
// dash as 10, C is (3 * 1 + 10 * 2 + 2 * 3 + 1 * 4) mod 11 = 0, and K, weighing C as well, is 49
// mod 11 = 5.
inline constexpr std::array<LinearCode, 2> kCode11 = {{
    {"-b CODE11 -d 12-3",
     "12-305",
     "B2 D6 96 B5 95 5B 6A C8"},
    {"-b CODE11 --vers=1 -d 0123456789-",
     "0123456789-0",
     "B2 AD AD 2D 95 6D B5 35 4D A5 AA D5 6B 2"},
}};

// Only the bars carry data, and wide bars are drawn three modules wide, so a reader must not
// expect a width of 2.
inline constexpr std::array<LinearCode, 2> kCode25 = {{
    {"-b C25IND -d 0123456789",
     "0123456789",
     "EE AB BA EA BA EA EE EA AB AE EB AA EE AA BB BA BA BA EB AE"},
    {"-b C25IND -d 42",
     "42",
     "EE AB AE BA BB AE"},
}};

// Digits are drawn in pairs, one in the bars and one in the spaces, so an odd count gets a leading
// zero: 12345 is read back as 012345.
inline constexpr std::array<LinearCode, 2> kItf = {{
    {"-b C25INTER -d 0123456789",
     "0123456789",
     "A8 BB A2 38 AE 8B 8B AE E8 8E 8B 8B A"},
    {"-b C25INTER -d 12345",
     "012345",
     "A8 BB A2 38 AE 8B 8B BA"},
}};

// For this number the mod 10 and mod 11 schemes agree on the check digit: 47 needs 3 to reach 50,
// and 195 mod 11 = 8 leaves 11 - 8 = 3. That is why --vers=1 and 3 give equal rows, as do 2 and 4,
// and these entries cannot tell the schemes apart.
inline constexpr std::array<LinearCode, 5> kMsiPlessey = {{
    {"-b MSI_PLESSEY -d 1234567890",
     "1234567890",
     "D2 4D 26 92 6D 34 93 4D 36 93 6D A4 9A 4D 24 92"},
    {"-b MSI_PLESSEY --vers=1 -d 1234567890",
     "12345678903",
     "D2 4D 26 92 6D 34 93 4D 36 93 6D A4 9A 4D 24 92 6D 2"},
    {"-b MSI_PLESSEY --vers=2 -d 1234567890",
     "123456789031",
     "D2 4D 26 92 6D 34 93 4D 36 93 6D A4 9A 4D 24 92 6D 24 D2"},
    {"-b MSI_PLESSEY --vers=3 -d 1234567890",
     "12345678903",
     "D2 4D 26 92 6D 34 93 4D 36 93 6D A4 9A 4D 24 92 6D 2"},
    {"-b MSI_PLESSEY --vers=4 -d 1234567890",
     "123456789031",
     "D2 4D 26 92 6D 34 93 4D 36 93 6D A4 9A 4D 24 92 6D 24 D2"},
}};

// The eighth digit is the mod 10 check digit added by the encoder: 9638507 weighs 86 with weights
// 3 and 1 from the right, so 4 follows.
inline constexpr std::array<LinearCode, 2> kEan8 = {{
    {"-b EANX -d 1234567",
     "12345670",
     "A6 49 BD 46 A9 D4 22 72 A"},
    {"-b EANX -d 9638507",
     "96385074",
     "A2 D7 BD 6E A9 DC A2 5C A"},
}};

// The number mod 4 selects the parity of the two digits, so 12 to 15, with remainders 0 to 3,
// cover all four parity patterns.
inline constexpr std::array<LinearCode, 4> kAddOn2 = {{
    {"-b EANX -d 12",
     "12",
     "B3 29 3"},
    {"-b EANX -d 13",
     "13",
     "B3 2A 1"},
    {"-b EANX -d 14",
     "14",
     "B6 6A 3"},
    {"-b EANX -d 15",
     "15",
     "B6 6B 9"},
}};

// Parity carries a check value, the digits weighted 3, 9, 3, 9, 3, mod 10: 52495 gives 141 and so
// 1. The entries n0000 give 3n mod 10, which takes each value from 0 to 9 once and so covers every
// parity pattern.
inline constexpr std::array<LinearCode, 11> kAddOn5 = {{
    {"-b EANX -d 52495",
     "52495",
     "B7 29 34 EA 2D 62"},
    {"-b EANX -d 00000",
     "00000",
     "B4 EA 74 6A 35 1A"},
    {"-b EANX -d 10000",
     "10000",
     "B6 68 D4 6A 35 4E"},
    {"-b EANX -d 20000",
     "20000",
     "B2 68 D4 6A 9D 4E"},
    {"-b EANX -d 30000",
     "30000",
     "B7 A8 D5 3A 35 4E"},
    {"-b EANX -d 40000",
     "40000",
     "B3 A8 D4 6A 9D 1A"},
    {"-b EANX -d 50000",
     "50000",
     "B6 28 D5 3A 9D 1A"},
    {"-b EANX -d 60000",
     "60000",
     "B5 EA 74 6A 35 4E"},
    {"-b EANX -d 70000",
     "70000",
     "B2 28 D5 3A 35 1A"},
    {"-b EANX -d 80000",
     "80000",
     "B6 EA 75 3A 35 1A"},
    {"-b EANX -d 90000",
     "90000",
     "B1 6A 74 6A 9D 1A"},
}};

} // namespace zintcodes
