#pragma once

// Codes of the discrete and two-width symbologies made by the zint encoder, as
// module rows (`zint --dump <arguments>`), with the symbol characters each
// carries between its start and stop patterns (check characters that zint
// appended included) and the text a reader makes of them.

#include <array>

namespace zintdiscrete {

struct Code {
    const char* name;
    // The symbology identifier ("code39", ...).
    const char* symbology;
    const char* zint;
    const char* dump;
    // The symbol characters between start and stop, in the symbology's alphabet.
    const char* characters;
    const char* text;
};

inline constexpr std::array<Code, 17> kCodes = {{
    {"Code39", "code39", "-b 8 -d KORVANE-57", "96 D6 A9 B5 A5 AB 29 AB 6A 5A B4 DA CA 95 B6 9A A9 6D 2D A", "KORVANE-57",
     "KORVANE-57"},
    // zint appended the modulo-43 check character "K".
    {"Code39Mod43", "code39", "-b 8 --vers=1 -d KV57", "96 D6 A9 A6 AD A6 AA 5B 6A 9A 5B 4", "KV57K", "KV57K"},
    // Full ASCII: "e" is "+E", "!" is "/A".
    {"Code39FullAscii", "code39", "-b 9 -d Hello!",
     "96 D6 A6 A5 25 AC A9 49 5A 9A 52 56 A6 94 96 B4 A4 A5 A9 69 6D", "H+E+L+L+O/A", "Hello!"},
    // The check characters "P" and "V" close the data.
    {"Code93", "code93", "-b 25 -d CODE93", "AF 68 A5 99 4C 94 2A 85 16 CD 57 A", "CODE93PV", "CODE93"},
    {"Codabar", "codabar", "-b 18 -d A40156B", "B2 56 95 4D 59 6A 52 B4 96", "A40156B", "A40156B"},
    // zint put the modulo-16 check character "+" before the stop character.
    {"CodabarMod16", "codabar", "-b 18 --vers=1 -d A40156B", "B2 56 95 4D 59 6A 52 B5 B6 92 C", "A40156+B", "A40156+B"},
    {"CodabarCD", "codabar", "-b 18 -d C12345.6D", "A4 D5 95 2D 95 5A 5A 96 DA 95 A9 90", "C12345.6D", "C12345.6D"},
    {"Code11", "code11", "-b 1 --vers=2 -d 123-45", "B2 D6 96 CA B5 6D B5 64", "123-45", "123-45"},
    // zint appended the check digit "5".
    {"Code11Check", "code11", "-b 1 --vers=1 -d 123-45", "B2 D6 96 CA B5 6D B5 B5 64", "123-455", "123-455"},
    {"Code25", "code25", "-b 7 -d 1234567", "EE BA AE BA BB BA AA EB BA EA BB AA AE EE B8", "1234567", "1234567"},
    // zint appended the check digit "0".
    {"Code25Check", "code25", "-b 7 --vers=1 -d 1234567", "EE BA AE BA BB BA AA EB BA EA BB AA AE EA EE BA E",
     "12345670", "12345670"},
    {"Itf4", "itf", "-b 3 -d 1234", "AE 8A E3 BA 28 E8", "1234", "1234"},
    {"Itf8", "itf", "-b 3 -d 12345678", "AE 8A E3 BA 28 E8 E2 A2 B8 EE 8", "12345678", "12345678"},
    // zint appended the check digit "0".
    {"Itf8Check", "itf", "-b 3 --vers=1 -d 1234567", "AE 8A E3 BA 28 E8 E2 AA 38 EE 8", "12345670", "12345670"},
    {"Itf48", "itf", "-b 3 -d 123456789012345678901234567890123456789012345678",
     "AE 8A E3 BA 28 E8 E2 A2 B8 EB A3 8B A2 B8 EE 8A 3A 38 A8 AE 3A E8 E2 E8 AE 3B A2 8E 8E 2A 2B 8E BA 38 BA 2B 8E "
     "E8 A3 A3 8A 8A E3 AE 8E 2E 8A E3 BA 28 E8 E2 A2 B8 EE 8",
     "123456789012345678901234567890123456789012345678", "123456789012345678901234567890123456789012345678"},
    {"Msi", "msi-plessey", "-b 47 -d 24680", "D2 69 34 93 69 A4 92 49 2", "24680", "24680"},
    // zint appended the modulo-10 check digit "1".
    {"MsiMod10", "msi-plessey", "-b 47 --vers=1 -d 24680", "D2 69 34 93 69 A4 92 49 24 D2", "246801", "246801"},
}};

// The same data as MsiMod10 with the other check-digit kinds of MSI Plessey.
inline constexpr std::array<Code, 3> kMsiChecks = {{
    // Modulo 10 twice: "1" and then "5".
    {"MsiMod1010", "msi-plessey", "-b 47 --vers=2 -d 24680", "D2 69 34 93 69 A4 92 49 24 D3 4D 2", "2468015",
     "2468015"},
    // Modulo 11 with weights 2 to 7: "8".
    {"MsiMod11", "msi-plessey", "-b 47 --vers=3 -d 24680", "D2 69 34 93 69 A4 92 49 A4 92", "246808", "246808"},
    // Modulo 11 and then modulo 10: "8" and "0".
    {"MsiMod1110", "msi-plessey", "-b 47 --vers=4 -d 24680", "D2 69 34 93 69 A4 92 49 A4 92 49 2", "2468080",
     "2468080"},
}};

} // namespace zintdiscrete
