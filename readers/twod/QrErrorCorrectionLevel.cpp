/*
 * Creates the four shared levels and finds them by table, from format bits or from a Micro QR
 * symbol number.
 */
#include "readers/twod/QrErrorCorrectionLevel.h"

#include <array>

namespace zxing::qrcode {

// Never deleted, so the references stay valid during static destruction. The ordinal rises with
// recovery strength, while the format bits follow another order: L is 1, M is 0, Q is 3, H is 2.
const ErrorCorrectionLevel& ErrorCorrectionLevel::L = *new ErrorCorrectionLevel(0, 1, "L");
const ErrorCorrectionLevel& ErrorCorrectionLevel::M = *new ErrorCorrectionLevel(1, 0, "M");
const ErrorCorrectionLevel& ErrorCorrectionLevel::Q = *new ErrorCorrectionLevel(2, 3, "Q");
const ErrorCorrectionLevel& ErrorCorrectionLevel::H = *new ErrorCorrectionLevel(3, 2, "H");

const ErrorCorrectionLevel* ErrorCorrectionLevel::forBits(int bits) {
    // Indexed by the format bits.
    static const std::array<const ErrorCorrectionLevel*, 4> byBits = {&M, &L, &H, &Q};
    if (bits < 0 || bits >= int(byBits.size()))
        return nullptr;
    return byBits[size_t(bits)];
}

const ErrorCorrectionLevel* ErrorCorrectionLevel::forMicroSymbolNumber(unsigned symbolNumber) {
    // Symbol numbers 0..7: M1, M2-L, M2-M, M3-L, M3-M, M4-L, M4-M, M4-Q.
    static const std::array<const ErrorCorrectionLevel*, 8> bySymbolNumber = {&L, &L, &M, &L, &M, &L, &M, &Q};
    // Being unsigned, a converted negative number also ends up here.
    if (symbolNumber >= bySymbolNumber.size())
        return nullptr;
    return bySymbolNumber[symbolNumber];
}

} // namespace zxing::qrcode
