/*
 * Guesses a character set by feeding each byte to three small state machines, for UTF-8, Latin-1
 * and Shift_JIS, which rule themselves out on an impossible byte and gather statistics on the
 * rest. Input that ends inside a character then rules out the multi-byte candidates. The
 * statistics decide between the survivors in a fixed order, UTF-8 first.
 */
#include "readers/twod/qrcode/GuessEncoding.h"

#include "readers/twod/qrcode/CharacterSetNames.h"

#include <algorithm>

namespace zxing {

namespace {

struct Utf8Candidate {
    bool possible = true;
    int bytesLeft = 0;
    int multiByteChars = 0;

    void feed(unsigned value) {
        if (bytesLeft > 0) {
            if ((value & 0x80) == 0)
                possible = false;
            else
                --bytesLeft;
            return;
        }
        if ((value & 0x80) == 0)
            return;
        // A byte 10xxxxxx cannot start a character; otherwise the leading ones tell how many bytes
        // follow, so 0xE3 (11100011) expects two more.
        if ((value & 0x40) == 0) {
            possible = false;
        } else if ((value & 0x20) == 0) {
            bytesLeft = 1;
            ++multiByteChars;
        } else if ((value & 0x10) == 0) {
            bytesLeft = 2;
            ++multiByteChars;
        } else if ((value & 0x08) == 0) {
            bytesLeft = 3;
            ++multiByteChars;
        } else {
            possible = false;
        }
    }
};

struct Latin1Candidate {
    bool possible = true;
    int otherHighBytes = 0;

    void feed(unsigned value) {
        // 0x80 to 0x9F are control codes in ISO 8859-1. High bytes other than its letters from
        // 0xC0 up stay possible, but count as evidence for Shift_JIS.
        if (value >= 0x80 && value <= 0x9F)
            possible = false;
        else if (value >= 0xA0 && (value < 0xC0 || value == 0xD7 || value == 0xF7))
            ++otherHighBytes;
    }
};

struct ShiftJisCandidate {
    bool possible = true;
    int bytesLeft = 0;
    int katakanaChars = 0;
    int katakanaRun = 0;
    int doubleByteRun = 0;
    int longestKatakanaRun = 0;
    int longestDoubleByteRun = 0;

    void feed(unsigned value) {
        if (bytesLeft > 0) {
            if (value < 0x40 || value == 0x7F || value > 0xFC)
                possible = false;
            else
                --bytesLeft;
            return;
        }
        if (value == 0x80 || value == 0xA0 || value >= 0xF0) {
            possible = false;
        } else if (value >= 0xA1 && value <= 0xDF) {
            ++katakanaChars;
            doubleByteRun = 0;
            longestKatakanaRun = std::max(longestKatakanaRun, ++katakanaRun);
        } else if (value > 0x7F) {
            // The trail byte returns early above and leaves the runs alone, so doubleByteRun
            // counts characters, not bytes.
            ++bytesLeft;
            katakanaRun = 0;
            longestDoubleByteRun = std::max(longestDoubleByteRun, ++doubleByteRun);
        } else {
            katakanaRun = 0;
            doubleByteRun = 0;
        }
    }
};

} // namespace

const char* guessEncoding(const unsigned char* bytes, size_t length) {
    Utf8Candidate utf8;
    Latin1Candidate latin1;
    ShiftJisCandidate shiftJis;
    for (size_t i = 0; i < length && (utf8.possible || latin1.possible || shiftJis.possible); ++i) {
        const unsigned value = bytes[i];
        if (utf8.possible)
            utf8.feed(value);
        if (latin1.possible)
            latin1.feed(value);
        if (shiftJis.possible)
            shiftJis.feed(value);
    }
    if (utf8.bytesLeft > 0)
        utf8.possible = false;
    if (shiftJis.bytesLeft > 0)
        shiftJis.possible = false;

    const bool utf8Bom = length > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    // Plain ASCII is valid UTF-8 but proves nothing, so it falls through and ends as ISO8859-1.
    if (utf8.possible && (utf8Bom || utf8.multiByteChars > 0))
        return charset::kUtf8;
    if (shiftJis.possible) {
        if (shiftJis.longestKatakanaRun >= 3 || shiftJis.longestDoubleByteRun >= 3 || !latin1.possible)
            return charset::kShiftJis;
        const bool twoKatakanaInOneRun = shiftJis.katakanaChars == 2 && shiftJis.longestKatakanaRun == 2;
        // The second test asks for at least a tenth of such bytes: 2 in 20 pass (20 >= 20), 1 in
        // 20 does not. Empty input passes as 0 >= 0.
        if (twoKatakanaInOneRun || static_cast<size_t>(10 * latin1.otherHighBytes) >= length)
            return charset::kShiftJis;
        return charset::kIso8859_1;
    }
    if (latin1.possible)
        return charset::kIso8859_1;
    return charset::kUtf8;
}

} // namespace zxing
