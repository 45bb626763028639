#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/Counted.h"
#include "readers/twod/qrcode/FormatInformation.h"
#include "readers/twod/qrcode/Version.h"

#include <optional>

namespace zxing::qrcode {

// Reads format, version and codewords out of a sampled QR module matrix. Reading the codewords unmasks
// the matrix in place; remask() and mirror() prepare it for the transposed retry.
class BitMatrixParser : public Counted {
public:
    explicit BitMatrixParser(Ref<BitMatrix> bits) : bitMatrix_(std::move(bits)) {}

    // Null unless the matrix is square with a QR dimension (21, 25, ...).
    static Ref<BitMatrixParser> create(Ref<BitMatrix> bits);

    const Version* readVersion();
    Ref<FormatInformation> readFormatInformation();
    std::optional<ArrayRef<char>> readCodewords();

    void remask();
    void setMirror(bool mirrored);
    void mirror();

private:
    unsigned copyBit(int i, int j, unsigned bits) const;

    Ref<BitMatrix> bitMatrix_;
    const Version* parsedVersion_ = nullptr;
    Ref<FormatInformation> parsedFormatInfo_;
    bool mirrored_ = false;
};

} // namespace zxing::qrcode
