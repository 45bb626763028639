#include "readers/twod/qrcode/MicroQrFormat.h"

#include "readers/twod/qrcode/NearestFormatWord.h"

namespace zxing::qrcode {

namespace {

constexpr unsigned kMicroFormatMask = 0x4445;

// BCH (15, 5) words XOR 0x4445, indexed by symbol number * 4 + mask reference.
constexpr unsigned kMicroFormatWords[32] = {
    0x4445, 0x4172, 0x4E2B, 0x4B1C, 0x55AE, 0x5099, 0x5FC0, 0x5AF7, 0x6793, 0x62A4, 0x6DFD,
    0x68CA, 0x7678, 0x734F, 0x7C16, 0x7921, 0x06DE, 0x03E9, 0x0CB0, 0x0987, 0x1735, 0x1202,
    0x1D5B, 0x186C, 0x2508, 0x203F, 0x2F66, 0x2A51, 0x34E3, 0x31D4, 0x3E8D, 0x3BBA,
};

// Version number of each symbol number.
constexpr int kVersionOfSymbol[8] = {1, 2, 2, 3, 3, 4, 4, 4};

// Error correction capacity of each symbol number (ISO/IEC 18004): the rest of the check
// codewords guard against misreads.
constexpr int kCorrectableErrorsOfSymbol[8] = {0, 1, 2, 2, 4, 3, 5, 7};

} // namespace

int MicroQrFormat::versionNumber() const {
    return kVersionOfSymbol[symbolNumber];
}

int MicroQrFormat::maxCorrectableErrors() const {
    return kCorrectableErrorsOfSymbol[symbolNumber];
}

std::shared_ptr<MicroQrFormat> MicroQrFormat::decodeFormatInformation(unsigned bits) {
    auto data = nearestFormatWord(kMicroFormatWords, bits, bits);
    if (!data)
        data = nearestFormatWord(kMicroFormatWords, bits ^ kMicroFormatMask, bits ^ kMicroFormatMask);
    if (!data)
        return nullptr;
    const int symbolNumber = static_cast<int>((*data >> 2) & 7);
    const auto level = ErrorCorrectionLevel::forMicroSymbolNumber(static_cast<unsigned>(symbolNumber));
    return std::make_shared<MicroQrFormat>(MicroQrFormat{level, static_cast<int>(*data & 3), symbolNumber});
}

} // namespace zxing::qrcode
