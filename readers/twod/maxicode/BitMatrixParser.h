#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/BitMatrix.h"

namespace zxing::maxicode {

constexpr int symbolColumns = 30;
constexpr int symbolRows = 33;
constexpr int codewordCount = 144;

// Collects the six-bit codewords of a sampled 30 x 33 MaxiCode module matrix.
class BitMatrixParser : public Counted {
public:
    explicit BitMatrixParser(Ref<BitMatrix> bits) : bits_(std::move(bits)) {}

    // 144 codewords, 0 to 63 each; bit 0 of the symbol is the top bit of codeword 0.
    ArrayRef<char> readCodewords() const;

    // The symbol bit a module carries, or -1 for modules without data.
    static int bitNumberAt(int row, int column);

private:
    Ref<BitMatrix> bits_;
};

} // namespace zxing::maxicode
