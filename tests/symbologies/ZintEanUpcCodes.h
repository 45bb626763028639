#pragma once

// EAN-13 and UPC-E codes made by the zint encoder: `zint --dump -b 13 -d <first 12
// digits>` and `zint --dump -b 37 -d <number system and six digits>`; the check
// digits are the ones zint printed in the human-readable text.

#include <array>

namespace zintcodes {

struct Code {
    // All digits of the code: for EAN-13 thirteen, for UPC-E number system, six
    // digits and check digit.
    const char* digits;
    const char* dump;
};

// One code per leading digit, so every parity pattern occurs, and the example
// 4006381333931.
inline constexpr std::array<Code, 11> kEan13 = {{
    {"0123456789050", "A6 49 BD 46 C5 7A A2 48 E9 CA 77 2A"},
    {"1234567890128", "A4 DE 9D 62 14 8A A4 74 E5 9B 64 8A"},
    {"2345678901234", "AF 51 B9 0A EC 4A BA 72 CD B2 15 CA"},
    {"3456789012340", "A8 D8 85 22 24 5A B9 66 D9 0A E7 2A"},
    {"4567890123456", "AC 42 BB 6E 5D 3A B3 6C 85 72 75 0A"},
    {"5678901234562", "AB C8 89 16 35 9A B6 42 B9 3A 86 CA"},
    {"6789012345678", "AE C4 97 4E 64 9A A1 5C 9D 42 24 8A"},
    {"7890123456784", "AD CB 8D 66 4D 0A AE 4E A1 12 45 CA"},
    {"8901234567890", "A2 D3 99 36 85 1A A7 50 89 23 A7 2A"},
    {"9012345678906", "A3 59 9B 7A 75 8A A8 44 91 D3 95 0A"},
    {"4006381333931", "A3 53 AF 7A 25 9A A1 42 85 D2 16 6A"},
}};

// Every check digit in both number systems; the last UPC-E digits cover every
// expansion rule.
inline constexpr std::array<Code, 20> kUpce = {{
    {"01009028", "AC C6 A7 16 34 DA A"}, {"03022243", "A8 53 93 26 4C EA A"},
    {"04033356", "A7 46 BD 7A 85 CA A"}, {"05044467", "AE 46 9D 46 75 7A A"},
    {"07066689", "A4 46 AF 0A BC 4A A"}, {"08077790", "A2 53 91 76 EC 5A A"},
    {"09088814", "A5 C6 89 12 DC CA A"}, {"03323472", "A8 50 93 7A 75 DA A"},
    {"09983431", "A5 CB B7 42 8D EA A"}, {"01456735", "AC D1 B1 0A 45 EA A"},
    {"11009025", "A6 53 A7 16 34 DA A"}, {"13022240", "AF 46 93 36 6C EA A"},
    {"14033353", "A8 C6 A1 42 85 8A A"}, {"15044464", "AC 53 A3 46 74 2A A"},
    {"17066686", "AE D3 85 0A BD BA A"}, {"18077797", "AD D3 BB 22 EC BA A"},
    {"19088811", "A2 C6 89 6E 25 9A A"}, {"13323479", "AF 50 9B 7A 75 DA A"},
    {"19983438", "A2 CB B7 42 75 EA A"}, {"11456732", "A6 51 B9 0A ED 0A A"},
}};

inline int digitAt(const Code& code, int index) { return code.digits[index] - '0'; }

} // namespace zintcodes
