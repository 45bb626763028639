/*
 * Defines the QR segment modes, looks them up by their 4-bit indicator and picks the character
 * count length for a version. forBits returns the address of the shared constant, which is what
 * makes comparing modes by identity work.
 */
#include "readers/twod/qrcode/Mode.h"

namespace zxing::qrcode {

const Mode Mode::TERMINATOR(0, 0, 0, 0x00, "TERMINATOR");
const Mode Mode::NUMERIC(10, 12, 14, 0x01, "NUMERIC");
const Mode Mode::ALPHANUMERIC(9, 11, 13, 0x02, "ALPHANUMERIC");
const Mode Mode::STRUCTURED_APPEND(0, 0, 0, 0x03, "STRUCTURED_APPEND");
const Mode Mode::BYTE(8, 16, 16, 0x04, "BYTE");
const Mode Mode::FNC1_FIRST_POSITION(0, 0, 0, 0x05, "FNC1_FIRST_POSITION");
const Mode Mode::ECI(0, 0, 0, 0x07, "ECI");
const Mode Mode::KANJI(8, 10, 12, 0x08, "KANJI");
const Mode Mode::FNC1_SECOND_POSITION(0, 0, 0, 0x09, "FNC1_SECOND_POSITION");
const Mode Mode::HANZI(8, 10, 12, 0x0D, "HANZI");

const Mode* Mode::forBits(int bits) {
    static const Mode* const kByIndicator[16] = {
        &TERMINATOR, &NUMERIC, &ALPHANUMERIC, &STRUCTURED_APPEND, &BYTE, &FNC1_FIRST_POSITION, nullptr, &ECI,
        &KANJI, &FNC1_SECOND_POSITION, nullptr, nullptr, nullptr, &HANZI, nullptr, nullptr,
    };
    if (bits < 0 || bits > 15)
        return nullptr;
    return kByIndicator[bits];
}

// NUMERIC counts take 10 bits in version 9, 12 in version 10 and 14 in version 27. The number is
// not range checked: anything below 1 uses the first length, anything above 40 the last.
int Mode::getCharacterCountBits(int versionNumber) const {
    if (versionNumber <= 9)
        return characterCountBits_[0];
    if (versionNumber <= 26)
        return characterCountBits_[1];
    return characterCountBits_[2];
}

} // namespace zxing::qrcode
