#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/DecoderResult.h"

namespace zxing::datamatrix {

// From a sampled symbol (one bit per module, set = dark) to its decoded data:
// placement, de-interleaving, Reed-Solomon correction and the bit-stream parser.
class Decoder {
public:
    // Null when the size is no symbol size, a block cannot be corrected or the data
    // stream is malformed.
    Ref<DecoderResult> decode(const BitMatrix& bits, bool debugControlCharacters) const;

    // Corrects the data codewords of one block in place; false when it cannot.
    static bool correctErrors(ArrayRef<char>& codewordBytes, int numDataCodewords);
};

} // namespace zxing::datamatrix
