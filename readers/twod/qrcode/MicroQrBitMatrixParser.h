#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/qrcode/MicroQrFormat.h"
#include "readers/twod/qrcode/MicroQrVersion.h"

#include <memory>
#include <optional>

namespace zxing::qrcode {

// Reads format and codewords out of a sampled Micro QR matrix whose finder sits at module (0, 0).
// Reading the codewords unmasks the matrix in place.
class MicroQrBitMatrixParser {
public:
    // Empty unless the matrix is square with 11, 13, 15 or 17 modules a side.
    static std::optional<MicroQrBitMatrixParser> create(Ref<BitMatrix> bits);

    std::shared_ptr<MicroQrFormat> readFormatInformation();
    const MicroQrVersion* readVersion();
    // Each half codeword (M1, M3) is returned in the high nibble of its byte, where the check
    // codewords were computed over it.
    std::optional<ArrayRef<char>> readCodewords();

    void remask();
    void setMirror(bool mirrored);
    void mirror();

private:
    explicit MicroQrBitMatrixParser(Ref<BitMatrix> bits) : bitMatrix_(std::move(bits)) {}
    bool bit(int x, int y) const;

    Ref<BitMatrix> bitMatrix_;
    const MicroQrVersion* parsedVersion_ = nullptr;
    std::shared_ptr<MicroQrFormat> parsedFormat_;
    bool mirrored_ = false;
};

} // namespace zxing::qrcode
