// Module matrices of any size and content through each 2D symbology's decoder, as a
// detector would hand them over: a matrix must decode or be refused, never read or
// write outside what it holds.
#include "support/FuzzInput.h"

#include "readers/twod/BitMatrix.h"
#include "readers/twod/Exception.h"
#include "readers/twod/aztec/AztecDetectorResult.h"
#include "readers/twod/aztec/Decoder.h"
#include "readers/twod/datamatrix/Decoder.h"
#include "readers/twod/dotcode/BcDotCodeDecoder.h"
#include "readers/twod/maxicode/Decoder.h"
#include "readers/twod/qrcode/Decoder.h"
#include "readers/twod/qrcode/MicroQrDecoder.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr uint32_t kMaxSide = 180;

zxing::Ref<zxing::BitMatrix> matrixFrom(FuzzInput& input) {
    const int width = 1 + int(input.upTo(kMaxSide - 1));
    const int height = 1 + int(input.upTo(kMaxSide - 1));
    zxing::Ref<zxing::BitMatrix> matrix(new zxing::BitMatrix(width, height));
    uint8_t bits = 0;
    for (int i = 0; i < width * height && input.remaining() > 0; ++i) {
        if (i % 8 == 0)
            bits = input.byte();
        if (bits >> (i % 8) & 1)
            matrix->set(i % width, i / width);
    }
    return matrix;
}

// DotCode grids come as the project's own bit matrix: a set bit is a dot.
KbBitMatrix dotGridFrom(FuzzInput& input) {
    const zxing::Ref<zxing::BitMatrix> modules = matrixFrom(input);
    KbBitMatrix grid(modules->getWidth(), modules->getHeight());
    for (int y = 0; y < modules->getHeight(); ++y)
        for (int x = 0; x < modules->getWidth(); ++x)
            if (modules->get(x, y))
                grid.set(x, y);
    return grid;
}

void decode(uint8_t symbology, FuzzInput& input) {
    switch (symbology % 6) {
    case 0:
        zxing::qrcode::Decoder().decode(matrixFrom(input));
        break;
    case 1:
        zxing::qrcode::MicroQrDecoder().decode(matrixFrom(input));
        break;
    case 2: {
        const bool debugControlCharacters = input.byte() & 1;
        zxing::datamatrix::Decoder().decode(*matrixFrom(input), debugControlCharacters);
        break;
    }
    case 3:
        zxing::maxicode::Decoder().decode(matrixFrom(input));
        break;
    case 4:
        BcDotCodeDecoder().decode(dotGridFrom(input));
        break;
    default: {
        const bool compact = input.byte() & 1;
        // Only the counts a mode message can carry reach the decoder; larger ones spent the
        // target's time in error correction over symbols no detector hands over.
        const int layers = 1 + int(input.upTo(compact ? 3 : 31));
        const int dataCodewords = 1 + int(input.upTo(compact ? 63 : 2047));
        zxing::Ref<zxing::aztec::AztecDetectorResult> result(new zxing::aztec::AztecDetectorResult(
            matrixFrom(input), zxing::ArrayRef<zxing::Ref<zxing::ResultPoint>>(), compact, dataCodewords, layers));
        zxing::aztec::Decoder().decode(result);
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    try {
        decode(input.byte(), input);
    } catch (const zxing::Exception&) {
        // Refusing a matrix is what the readers' linkers expect of a decoder.
    }
    return 0;
}
