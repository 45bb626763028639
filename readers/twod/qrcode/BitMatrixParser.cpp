/*
 * Reads format, version and codewords from a sampled QR matrix. readCodewords fetches the first
 * two itself and then unmasks the matrix in place, so remask must run before the matrix is read
 * afresh, and before setMirror drops the format it needs. For a mirrored reading copyBit swaps
 * coordinates but readCodewords does not: call setMirror, read format and version, then transpose
 * with mirror before readCodewords.
 */
#include "readers/twod/qrcode/BitMatrixParser.h"

#include "readers/twod/QrDataMask.h"
#include "readers/twod/qrcode/TransposeMatrix.h"

namespace zxing::qrcode {

namespace {

constexpr int kTimingLine = 6;

} // namespace

Ref<BitMatrixParser> BitMatrixParser::create(Ref<BitMatrix> bits) {
    const int dimension = bits->getHeight();
    // Transposing and unmasking walk a square; anything else cannot be a sampled symbol.
    if (bits->getWidth() != dimension || dimension < 21 || (dimension & 3) != 1)
        return Ref<BitMatrixParser>();
    return Ref<BitMatrixParser>(new BitMatrixParser(std::move(bits)));
}

unsigned BitMatrixParser::copyBit(int i, int j, unsigned bits) const {
    const bool bit = mirrored_ ? bitMatrix_->get(j, i) : bitMatrix_->get(i, j);
    return (bits << 1) | (bit ? 1u : 0u);
}

Ref<FormatInformation> BitMatrixParser::readFormatInformation() {
    if (parsedFormatInfo_)
        return parsedFormatInfo_;
    // Row and column 6 belong to the timing patterns and are skipped, which leaves 6 + 3 + 6 = 15
    // bits.
    unsigned first = 0;
    for (int i = 0; i < 6; ++i)
        first = copyBit(i, 8, first);
    first = copyBit(7, 8, first);
    first = copyBit(8, 8, first);
    first = copyBit(8, 7, first);
    for (int j = 5; j >= 0; --j)
        first = copyBit(8, j, first);

    const int d = bitMatrix_->getHeight();
    unsigned second = 0;
    for (int j = d - 1; j >= d - 7; --j)
        second = copyBit(8, j, second);
    for (int i = d - 8; i < d; ++i)
        second = copyBit(i, 8, second);

    parsedFormatInfo_ = FormatInformation::decodeFormatInformation(first, second);
    return parsedFormatInfo_;
}

const Version* BitMatrixParser::readVersion() {
    if (parsedVersion_)
        return parsedVersion_;
    const int d = bitMatrix_->getHeight();
    // Side 21 gives 1 and side 45 gives 7. Symbols below version 7 carry no version bits, so their
    // size alone decides.
    const int provisional = (d - 17) >> 2;
    if (provisional <= 6)
        return Version::getVersionForNumber(provisional);

    // Six rows of three columns give 18 bits. A decoded version counts only if its dimension
    // matches the matrix; otherwise the transposed copy at the lower left is tried.
    unsigned upperRight = 0;
    for (int j = 5; j >= 0; --j)
        for (int i = d - 9; i >= d - 11; --i)
            upperRight = copyBit(i, j, upperRight);
    const Version* version = Version::decodeVersionInformation(upperRight);
    if (version && version->getDimensionForVersion() == d)
        return parsedVersion_ = version;

    unsigned lowerLeft = 0;
    for (int i = 5; i >= 0; --i)
        for (int j = d - 9; j >= d - 11; --j)
            lowerLeft = copyBit(i, j, lowerLeft);
    version = Version::decodeVersionInformation(lowerLeft);
    if (version && version->getDimensionForVersion() == d)
        return parsedVersion_ = version;
    return nullptr;
}

std::optional<ArrayRef<char>> BitMatrixParser::readCodewords() {
    const Ref<FormatInformation> format = readFormatInformation();
    if (!format)
        return std::nullopt;
    const Version* version = readVersion();
    if (!version)
        return std::nullopt;

    const int d = bitMatrix_->getHeight();
    if (!DataMask::unmaskBitMatrix(true, format->getDataMask(), *bitMatrix_, static_cast<size_t>(d)))
        return std::nullopt;

    const Ref<BitMatrix> functionPattern = version->buildFunctionPattern();
    const int total = version->getTotalCodewords();
    ArrayRef<char> codewords(total);
    int stored = 0;
    int currentByte = 0;
    int bitsRead = 0;
    bool upward = true;
    // Columns are taken in pairs from the right. For d = 21, x runs 20, 18 and so on down to 8,
    // then 5, 3, 1, because stepping over timing column 6 shifts the pairs.
    for (int x = d - 1; x > 0; x -= 2) {
        if (x == kTimingLine)
            --x;
        for (int counter = 0; counter < d; ++counter) {
            const int y = upward ? d - 1 - counter : counter;
            for (int col = x; col >= x - 1; --col) {
                if (functionPattern->get(col, y))
                    continue;
                currentByte = (currentByte << 1) | (bitMatrix_->get(col, y) ? 1 : 0);
                if (++bitsRead == 8) {
                    // One codeword too many is a failure, caught before it is written past the
                    // array. Fewer than eight leftover bits, such as version 2's seven, are
                    // dropped.
                    if (stored == total)
                        return std::nullopt;
                    codewords[stored++] = static_cast<char>(currentByte);
                    bitsRead = 0;
                    currentByte = 0;
                }
            }
        }
        upward = !upward;
    }
    if (stored != total)
        return std::nullopt;
    return codewords;
}

// The mask is an exclusive or, so applying it again restores the matrix. Call this only after
// readCodewords has unmasked it.
void BitMatrixParser::remask() {
    if (!parsedFormatInfo_)
        return;
    DataMask::unmaskBitMatrix(true, parsedFormatInfo_->getDataMask(), *bitMatrix_,
                              static_cast<size_t>(bitMatrix_->getHeight()));
}

void BitMatrixParser::setMirror(bool mirrored) {
    parsedVersion_ = nullptr;
    parsedFormatInfo_ = Ref<FormatInformation>();
    mirrored_ = mirrored;
}

void BitMatrixParser::mirror() {
    transposeSquareMatrix(*bitMatrix_);
}

} // namespace zxing::qrcode
