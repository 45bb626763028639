/*
 * Defines the Micro QR modes and maps an indicator value to a segment mode.
 */
#include "readers/twod/qrcode/MicroQrMode.h"

namespace zxing::qrcode {

const MicroQrMode MicroQrMode::TERMINATOR(0, {3, 5, 7, 9}, "TERMINATOR", {0, 0, 0, 0});
const MicroQrMode MicroQrMode::NUMERIC(0, {0, 1, 2, 3}, "NUMERIC", {3, 4, 5, 6});
const MicroQrMode MicroQrMode::ALPHANUMERIC(1, {0, 1, 2, 3}, "ALPHANUMERIC", {0, 3, 4, 5});
const MicroQrMode MicroQrMode::BYTE(2, {0, 1, 2, 3}, "BYTE", {0, 0, 4, 5});
const MicroQrMode MicroQrMode::KANJI(3, {0, 1, 2, 3}, "KANJI", {0, 0, 3, 4});

// TERMINATOR shares the value 0 with NUMERIC and is not in the table, so a caller must recognise
// the terminator before looking up a mode here.
const MicroQrMode* MicroQrMode::forBits(int bits) {
    static const MicroQrMode* const kByIndicator[4] = {&NUMERIC, &ALPHANUMERIC, &BYTE, &KANJI};
    if (bits < 0 || bits > 3)
        return nullptr;
    return kByIndicator[bits];
}

} // namespace zxing::qrcode
