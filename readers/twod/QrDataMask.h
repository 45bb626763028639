#pragma once

#include <cstddef>

namespace zxing {
class BitMatrix;
}

namespace zxing::qrcode {

// The data masks of QR Code (eight) and Micro QR (four, a subset of QR's).
class DataMask {
public:
    // Flips every module of the dimension x dimension square that the mask
    // inverts, so a second call restores the matrix. False, nothing changed,
    // for an index beyond the table.
    static bool unmaskBitMatrix(bool qr, unsigned maskIndex, BitMatrix& bits, size_t dimension);
};

} // namespace zxing::qrcode
