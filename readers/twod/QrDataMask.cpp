#include "readers/twod/QrDataMask.h"

#include "readers/twod/BitMatrix.h"

#include <array>

namespace zxing::qrcode {

namespace {

// Whether the module in row i, column j is inverted.
using MaskPredicate = bool (*)(unsigned i, unsigned j);

// Mask patterns 000 to 111 in reference order.
constexpr std::array<MaskPredicate, 8> qrMasks = {
    [](unsigned i, unsigned j) { return (i + j) % 2 == 0; },
    [](unsigned i, unsigned) { return i % 2 == 0; },
    [](unsigned, unsigned j) { return j % 3 == 0; },
    [](unsigned i, unsigned j) { return (i + j) % 3 == 0; },
    [](unsigned i, unsigned j) { return (i / 2 + j / 3) % 2 == 0; },
    [](unsigned i, unsigned j) { return (i * j) % 2 + (i * j) % 3 == 0; },
    [](unsigned i, unsigned j) { return ((i * j) % 2 + (i * j) % 3) % 2 == 0; },
    [](unsigned i, unsigned j) { return ((i + j) % 2 + (i * j) % 3) % 2 == 0; },
};

// Micro QR mask references 00 to 11 are the QR patterns 001, 100, 110 and 111.
constexpr std::array<MaskPredicate, 4> microQrMasks = {qrMasks[1], qrMasks[4], qrMasks[6], qrMasks[7]};

} // namespace

bool DataMask::unmaskBitMatrix(bool qr, unsigned maskIndex, BitMatrix& bits, size_t dimension) {
    if (maskIndex >= (qr ? qrMasks.size() : microQrMasks.size()))
        return false;
    const MaskPredicate inverted = qr ? qrMasks[maskIndex] : microQrMasks[maskIndex];
    for (unsigned i = 0; i < dimension; ++i)
        for (unsigned j = 0; j < dimension; ++j)
            if (inverted(i, j))
                bits.flip(int(j), int(i));
    return true;
}

} // namespace zxing::qrcode
