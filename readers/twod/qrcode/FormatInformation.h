#pragma once

#include "readers/twod/Counted.h"

#include <bit>
#include <cstdint>

namespace zxing::qrcode {

class ErrorCorrectionLevel;

// The error-correction level and data mask of a QR symbol, from its 15 format bits.
class FormatInformation : public Counted {
public:
    FormatInformation(const ErrorCorrectionLevel& level, uint8_t dataMask) : level_(&level), dataMask_(dataMask) {}

    // Decodes either copy of the format bits, masked or (as some writers leave them) unmasked; null when
    // neither copy lies within 3 bits of a valid word.
    static Ref<FormatInformation> decodeFormatInformation(unsigned maskedBits1, unsigned maskedBits2);
    static int numBitsDiffering(unsigned a, unsigned b) { return std::popcount(a ^ b); }

    const ErrorCorrectionLevel& getErrorCorrectionLevel() const { return *level_; }
    uint8_t getDataMask() const { return dataMask_; }

    bool operator==(const FormatInformation& other) const;

private:
    const ErrorCorrectionLevel* level_;
    uint8_t dataMask_;
};

} // namespace zxing::qrcode
