/*
 * Turns the two copies of a QR symbol's format bits into an error-correction level and a data
 * mask, by searching a table of 32 valid words for the nearest one.
 */
#include "readers/twod/qrcode/FormatInformation.h"

#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/NearestFormatWord.h"

namespace zxing::qrcode {

namespace {

constexpr unsigned kFormatInfoMask = 0x5412;

// BCH (15, 5) format words XOR 0x5412, indexed by their 5 data bits.
constexpr unsigned kFormatWords[32] = {
    0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0, 0x77C4, 0x72F3, 0x7DAA,
    0x789D, 0x662F, 0x6318, 0x6C41, 0x6976, 0x1689, 0x13BE, 0x1CE7, 0x19D0, 0x0762, 0x0255,
    0x0D0C, 0x083B, 0x355F, 0x3068, 0x3F31, 0x3A06, 0x24B4, 0x2183, 0x2EDA, 0x2BED,
};

} // namespace


Ref<FormatInformation> FormatInformation::decodeFormatInformation(unsigned maskedBits1, unsigned maskedBits2) {
    auto data = nearestFormatWord(kFormatWords, maskedBits1, maskedBits2);
    // The table holds masked words, so XORing both copies with the mask lets unmasked bits match
    // it too: a raw 0 becomes 0x5412, entry 0.
    if (!data)
        data = nearestFormatWord(kFormatWords, maskedBits1 ^ kFormatInfoMask, maskedBits2 ^ kFormatInfoMask);
    if (!data)
        return Ref<FormatInformation>();
    // Data 13 (01101) splits into level bits 01 and data mask 5.
    const auto level = ErrorCorrectionLevel::forBits(static_cast<int>((*data >> 3) & 3));
    return Ref<FormatInformation>(new FormatInformation(*level, static_cast<uint8_t>(*data & 7)));
}

bool FormatInformation::operator==(const FormatInformation& other) const {
    return level_->ordinal() == other.level_->ordinal() && dataMask_ == other.dataMask_;
}

} // namespace zxing::qrcode
