#pragma once

// Codes made by the zint encoder for the end-to-end reading tests, as module rows
// (`zint --dump -b <type> -d <data>`) with the text each must read as. The tests
// draw the rows into frames themselves, so they need neither zint nor an image
// reader at run time. Symbologies are given by their identifiers, so that tests of
// the engine and of the C interface can share the list.

#include <array>
#include <string>

namespace e2ecodes {

struct ExpectedCode {
    // Symbology identifier ("ean13", "code128", ...).
    const char* symbology;
    std::string text;
};

struct Code {
    const char* name;
    // The zint call that made the dump.
    const char* zint;
    const char* dump;
    ExpectedCode main;
    // The add-on read beside the main code; no symbology when there is none.
    ExpectedCode addOn;
};

inline const std::array<Code, 9> kCodes = {{
    {"Ean13", "-b EANX -d 5901234123457", "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A", {"ean13", "5901234123457"}, {}},
    // zint printed the check digit 2 in its human-readable text.
    {"UpcA", "-b UPCA -d 03600029145", "A3 5E AF 1A 34 6A B6 74 CD 72 76 CA", {"upca", "036000291452"}, {}},
    // zint printed "0 425261 4".
    {"UpcE", "-b UPCE -d 0425261", "A7 49 B9 36 BC CA A", {"upce", "04252614"}, {}},
    // zint printed "9638 5074".
    {"Ean8", "-b EANX -d 9638507", "A2 D7 BD 6E A9 DC A2 5C A", {"ean8", "96385074"}, {}},
    {"Ean13AddOn2", "-b EANX -d 5901234123457+12", "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A 02 CC A4 C",
     {"ean13", "5901234123457"}, {"two-digit-add-on", "12"}},
    {"Ean13AddOn5", "-b EANX -d 5901234123457+52495", "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A 02 DC A4 D3 A8 B5 88",
     {"ean13", "5901234123457"}, {"five-digit-add-on", "52495"}},
    {"Code128Text", "-b CODE128 -d \"Hello World\"",
     "D2 18 A2 C8 65 0C A1 1E B6 67 46 8F 52 7B 28 42 6B 1D 8E B", {"code128", "Hello World"}, {}},
    {"Code128Digits", "-b CODE128 -d 1234567890", "D3 96 72 2C 71 6C 29 BD A7 96 3A C", {"code128", "1234567890"}, {}},
    // The element string: no separator follows the fixed-length fields, and the
    // variable-length one is last.
    {"Gs1128", "-b GS1_128 -d \"[01]09501101530003[17]140704[10]AB-123\"",
     "D3 9E BB 36 64 8C 5D 89 33 66 EE D9 92 62 73 4C E9 89 23 32 25 EE A3 11 62 6E 4E 6C E5 97 32 16 3A C",
     {"code128", "01095011015300031714070410AB-123"}, {}},
}};

} // namespace e2ecodes
