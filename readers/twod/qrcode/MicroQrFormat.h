#pragma once

#include "readers/twod/QrErrorCorrectionLevel.h"

#include <memory>

namespace zxing::qrcode {

// The symbol number (version and level) and data mask of a Micro QR symbol.
struct MicroQrFormat {
    const ErrorCorrectionLevel* ecLevel;
    int dataMask;
    int symbolNumber;

    int versionNumber() const;
    int dimension() const { return 9 + 2 * versionNumber(); }
    // Codeword errors the symbol may correct; M1's check codewords only detect errors.
    int maxCorrectableErrors() const;

    // The format word is read masked or, as some writers leave it, unmasked; empty when no table
    // word lies within 3 bits.
    static std::shared_ptr<MicroQrFormat> decodeFormatInformation(unsigned bits);
};

} // namespace zxing::qrcode
