#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/DecoderResult.h"

namespace zxing::maxicode {

// The secondary message's codewords follow the primary message's; either parity of them is one
// block, which corrects up to half its check codewords: in the mode with the most, fourteen.
inline constexpr int secondaryFirstCodeword = 20;
inline constexpr int mostSecondaryErrorsPerBlock = 14;

// Which codewords of a span one Reed-Solomon block takes: the secondary message is
// two blocks interleaved codeword by codeword.
enum class CodewordSelection { All = 0, Even = 1, Odd = 2 };

// Corrects and decodes the codewords of a sampled 30 x 33 MaxiCode matrix.
class Decoder : public Counted {
public:
    // Null when the codewords cannot be corrected or the mode is not 2 to 6.
    Ref<DecoderResult> decode(const Ref<BitMatrix>& bits) const;
    // Whether the primary message's codewords can be corrected: the grid that sampled them
    // lies right at least near the bull's-eye.
    bool correctsPrimaryMessage(const Ref<BitMatrix>& bits) const;

    // Corrects the data codewords of one block in place; the check codewords are
    // left as they were.
    static bool correctCodewords(ArrayRef<char> codewords, int start, int dataCount, int ecCount,
                                 CodewordSelection selection);
};

} // namespace zxing::maxicode
