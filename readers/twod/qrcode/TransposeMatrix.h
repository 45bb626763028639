#pragma once

#include "readers/twod/BitMatrix.h"

namespace zxing::qrcode {

// Transposes a square matrix in place, for reading a symbol printed as its mirror image.
inline void transposeSquareMatrix(BitMatrix& bits) {
    for (int x = 0; x < bits.getWidth(); ++x)
        for (int y = x + 1; y < bits.getHeight(); ++y)
            if (bits.get(x, y) != bits.get(y, x)) {
                bits.flip(y, x);
                bits.flip(x, y);
            }
}

} // namespace zxing::qrcode
