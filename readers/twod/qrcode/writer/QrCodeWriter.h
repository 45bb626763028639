#pragma once

#include "base/KbBitMatrix.h"
#include "readers/twod/BitArray.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zxing::qrcode {

class ErrorCorrectionLevel;
class Mode;
class Version;

// A written QR Code (model 2) symbol and the choices made for it.
struct QrSymbol {
    const ErrorCorrectionLevel* ecLevel = nullptr;
    const Mode* mode = nullptr;
    const Version* version = nullptr;
    int maskPattern = -1;
    // dimension x dimension modules, no quiet zone; a set bit is a light module, a clear bit a dark one.
    std::shared_ptr<KbBitMatrix> matrix;
};

// The interleaved codeword bits of a text and the mode and version chosen for them.
struct QrCodewords {
    const Mode* mode = nullptr;
    const Version* version = nullptr;
    BitArray bits;
};

constexpr int kDefaultQrCharset = 0;
constexpr int kShiftJisCharset = 22;

// The text in one mode (numeric, alphanumeric, byte or, with Shift_JIS, kanji) in the requested version
// (1 to 40) or the smallest that holds it. Empty, with the reason in error when given, for an empty text,
// a conversion the character set cannot make, or more data than the version (or version 40) holds.
std::optional<QrCodewords> encodeQrCodewords(const std::wstring& text, const ErrorCorrectionLevel& ecLevel,
                                             int charsetId, int requestedVersion, std::string* error = nullptr);

// encodeQrCodewords placed with the mask of the lowest penalty (the lower mask on ties).
std::optional<QrSymbol> encodeQrCode(const std::wstring& text, const ErrorCorrectionLevel& ecLevel,
                                     int charsetId = kDefaultQrCharset, int requestedVersion = 0,
                                     std::string* error = nullptr);

// The smallest version whose data codewords hold the bits at the level; null when none does.
const Version* smallestQrVersionForBits(int bitCount, const ErrorCorrectionLevel& ecLevel);
// The smallest version holding header, character count (whose length depends on the version) and data.
const Version* chooseQrVersion(const ErrorCorrectionLevel& ecLevel, const Mode& mode, int headerBits, int dataBits);

// The error codewords of one block over GF(256)/0x11D, generator roots 2^0 .. 2^(ecCount-1); empty when
// the block would exceed 255 codewords or a value is not a byte.
std::optional<std::vector<uint8_t>> reedSolomonEncodeGF256(const std::vector<int>& dataCodewords, int ecCount);

} // namespace zxing::qrcode
