/*
 * Adapts a block of QR codeword bytes to the generic Reed-Solomon decoder, without erasures, and
 * copies the data back once the correction count is accepted.
 */
#include "readers/twod/QrBlockCorrector.h"

#include "readers/twod/ReedSolomon.h"

namespace zxing::qrcode {

bool correctErrors(ArrayRef<char> codewordBytes, int numDataCodewords, int maxErrors) {
    const int n = codewordBytes.size();
    if (numDataCodewords < 0 || numDataCodewords > n)
        return false;
    std::vector<uint32_t> symbols(static_cast<size_t>(n));
    // Through uint8_t, since a signed char of 0x80 or above would widen to a value outside the
    // field.
    for (int i = 0; i < n; ++i)
        symbols[size_t(i)] = uint8_t(codewordBytes[i]);
    const RsDecodeResult result = rsDecode<QrField, qrGeneratorBase>(symbols, uint32_t(n - numDataCodewords), {});
    const RsCorrection* correction = std::get_if<RsCorrection>(&result);
    // The count includes errors located in check codewords.
    if (!correction || correction->correctedCount > maxErrors)
        return false;
    for (int i = 0; i < numDataCodewords; ++i)
        codewordBytes[i] = char(correction->data[size_t(i)]);
    return true;
}

} // namespace zxing::qrcode
