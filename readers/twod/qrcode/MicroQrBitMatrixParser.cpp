/*
 * Reads the format, version and codewords of a Micro QR symbol from a square bit matrix. Format
 * and version are cached once read, and readCodewords uses both to unmask the matrix in place and
 * walk its data modules. For a mirrored attempt, remask comes first, then setMirror, then the
 * format is read through swapped coordinates, and mirror transposes the matrix before the
 * codewords are read.
 */
#include "readers/twod/qrcode/MicroQrBitMatrixParser.h"

#include "readers/twod/QrDataMask.h"
#include "readers/twod/qrcode/TransposeMatrix.h"

namespace zxing::qrcode {

namespace {

// Index of the 4-bit codeword by symbol number (M1, M3-L, M3-M); -1 where there is none.
constexpr int kHalfCodewordIndex[8] = {2, -1, -1, 10, 8, -1, -1, -1};

} // namespace

std::optional<MicroQrBitMatrixParser> MicroQrBitMatrixParser::create(Ref<BitMatrix> bits) {
    const int dimension = bits->getHeight();
    if (bits->getWidth() != dimension || dimension < 11 || dimension > 17 || dimension % 2 == 0)
        return std::nullopt;
    return MicroQrBitMatrixParser(std::move(bits));
}

bool MicroQrBitMatrixParser::bit(int x, int y) const {
    return mirrored_ ? bitMatrix_->get(y, x) : bitMatrix_->get(x, y);
}

std::shared_ptr<MicroQrFormat> MicroQrBitMatrixParser::readFormatInformation() {
    if (parsedFormat_)
        return parsedFormat_;
    unsigned bits = 0;
    // Eight bits along row 8, then seven up column 8, make 15 bits with (1, 8) as the highest.
    for (int x = 1; x <= 8; ++x)
        bits = (bits << 1) | (bit(x, 8) ? 1u : 0u);
    for (int y = 7; y >= 1; --y)
        bits = (bits << 1) | (bit(8, y) ? 1u : 0u);
    auto format = MicroQrFormat::decodeFormatInformation(bits);
    // A format that implies another symbol size counts as a failure and is not cached.
    if (!format || format->dimension() != bitMatrix_->getHeight())
        return nullptr;
    parsedFormat_ = std::move(format);
    return parsedFormat_;
}

const MicroQrVersion* MicroQrBitMatrixParser::readVersion() {
    if (parsedVersion_)
        return parsedVersion_;
    const auto format = readFormatInformation();
    if (!format)
        return nullptr;
    parsedVersion_ = MicroQrVersion::getVersionForNumber(format->versionNumber());
    return parsedVersion_;
}

std::optional<ArrayRef<char>> MicroQrBitMatrixParser::readCodewords() {
    const auto format = readFormatInformation();
    const MicroQrVersion* version = readVersion();
    if (!format || !version)
        return std::nullopt;
    const int d = bitMatrix_->getHeight();
    if (!DataMask::unmaskBitMatrix(false, static_cast<unsigned>(format->dataMask), *bitMatrix_,
                                   static_cast<size_t>(d)))
        return std::nullopt;

    const Ref<BitMatrix> functionPattern = version->buildFunctionPattern();
    const int total = version->getTotalCodewords();
    const int halfIndex = kHalfCodewordIndex[format->symbolNumber];
    ArrayRef<char> codewords(total);
    int stored = 0;
    int current = 0;
    int bitsRead = 0;
    bool upward = true;
    // The dimension is odd, so the column pairs end at (2, 1), and column 0, a timing pattern, is
    // never visited.
    for (int x = d - 1; x >= 2; x -= 2) {
        for (int counter = 0; counter < d; ++counter) {
            const int y = upward ? d - 1 - counter : counter;
            for (int col = x; col >= x - 1; --col) {
                if (functionPattern->get(col, y))
                    continue;
                current = (current << 1) | (bitMatrix_->get(col, y) ? 1 : 0);
                ++bitsRead;
                const bool half = stored == halfIndex;
                if (bitsRead < (half ? 4 : 8))
                    continue;
                // A complete codeword beyond the total fails the read; fewer than eight leftover
                // bits are ignored.
                if (stored == total)
                    return std::nullopt;
                // The half codeword fills the high four bits: 1011 is stored as 0xB0.
                codewords[stored++] = static_cast<char>(half ? current << 4 : current);
                current = 0;
                bitsRead = 0;
            }
        }
        upward = !upward;
    }
    if (stored != total)
        return std::nullopt;
    return codewords;
}

void MicroQrBitMatrixParser::remask() {
    // Applying the same mask twice restores the modules. The check covers only the parsed format,
    // so call this only after readCodewords has unmasked the matrix.
    if (!parsedFormat_)
        return;
    DataMask::unmaskBitMatrix(false, static_cast<unsigned>(parsedFormat_->dataMask), *bitMatrix_,
                              static_cast<size_t>(bitMatrix_->getHeight()));
}

void MicroQrBitMatrixParser::setMirror(bool mirrored) {
    // Results read in the other orientation no longer hold; remask needs the cached format, so it
    // must run before this.
    parsedVersion_ = nullptr;
    parsedFormat_.reset();
    mirrored_ = mirrored;
}

void MicroQrBitMatrixParser::mirror() {
    transposeSquareMatrix(*bitMatrix_);
}

} // namespace zxing::qrcode
