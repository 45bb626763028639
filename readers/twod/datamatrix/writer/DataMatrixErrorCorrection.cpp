/*
 * Computes the Reed-Solomon error codewords of a Data Matrix symbol and places them, interleaved,
 * behind its data codewords. The generator polynomials are built once and kept; each block's data
 * is then divided by one of them, and the remainder gives the error codewords. The vector is grown
 * to its full length before the blocks are computed, since the block function writes in place and
 * does not resize.
 */
#include "readers/twod/datamatrix/writer/DataMatrixErrorCorrection.h"

#include "readers/twod/GaloisField.h"

namespace zxing::datamatrix {
namespace {

using Field = GaloisField256x12D;

// Must ascend, because generatorFor takes the first polynomial that is long enough.
constexpr int kErrorCounts[] = {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};

std::vector<uint8_t> generatorPolynomial(int degree) {
    // coefficients[k] is the coefficient of x^k, the leading 1 included while multiplying.
    std::vector<uint32_t> coefficients{1};
    // Each pass multiplies by (x - root), where subtraction is XOR. For degree 2, {1} becomes {2,
    // 1} and then, with root 4, {8, 6, 1}, of which {8, 6} is returned.
    for (int i = 1; i <= degree; ++i) {
        const uint32_t root = Field::alphaPower(i);
        coefficients.push_back(0);
        // Runs downwards so that coefficients[k - 1] still holds its value from before this pass.
        for (size_t k = coefficients.size() - 1; k > 0; --k)
            coefficients[k] = coefficients[k - 1] ^ Field::multiply(root, coefficients[k]);
        coefficients[0] = Field::multiply(root, coefficients[0]);
    }
    return {coefficients.begin(), coefficients.end() - 1};
}

std::vector<std::vector<uint8_t>> buildGeneratorPolynomials() {
    std::vector<std::vector<uint8_t>> polynomials;
    for (int count : kErrorCounts)
        polynomials.push_back(generatorPolynomial(count));
    return polynomials;
}

const std::vector<uint8_t>* generatorFor(int errorCount) {
    for (const std::vector<uint8_t>& polynomial : dataMatrixGeneratorPolynomials())
        if (int(polynomial.size()) >= errorCount)
            return &polynomial;
    return nullptr;
}

} // namespace

const std::vector<std::vector<uint8_t>>& dataMatrixGeneratorPolynomials() {
    static const std::vector<std::vector<uint8_t>>& polynomials = *new std::vector<std::vector<uint8_t>>(buildGeneratorPolynomials());
    return polynomials;
}

bool computeDataMatrixEccBlock(std::vector<uint8_t>& codewords, int block, int dataCount,
                               int firstErrorPosition, int errorCount, int stride) {
    const std::vector<uint8_t>* generator = generatorFor(errorCount);
    if (generator == nullptr || errorCount <= 0)
        return false;
    const std::vector<uint8_t>& g = *generator;
    const int n = errorCount;
    std::vector<uint8_t> remainder(size_t(n), 0);
    for (int i = 0; i < dataCount; ++i) {
        // One step of long division: remainder[k] belongs to x^k, and m is the multiple of the
        // generator that cancels the top term. The shift below also runs downwards, to read old
        // values.
        const uint32_t m = codewords[size_t(block + i * stride)] ^ remainder[size_t(n - 1)];
        for (int k = n - 1; k > 0; --k)
            remainder[size_t(k)] = uint8_t(remainder[size_t(k - 1)] ^ Field::multiply(m, g[size_t(k)]));
        remainder[0] = uint8_t(Field::multiply(m, g[0]));
    }
    // The highest power comes first in the symbol, hence the reversed index.
    for (int k = 0; k < n; ++k)
        codewords[size_t(firstErrorPosition + k * stride)] = remainder[size_t(n - 1 - k)];
    return true;
}

void appendDataMatrixErrorCorrection(std::vector<uint8_t>& codewords, const DataMatrixSymbolSize& row,
                                     bool& failed) {
    if (int(codewords.size()) != row.dataCapacity) {
        failed = true;
        return;
    }
    codewords.resize(size_t(row.dataCapacity + row.errorCodewords));
    const int blocks = interleavedBlockCount(row);
    // The round robin over the blocks runs on from the data into the error codewords; only in the
    // 144 x 144 symbol, whose data count is no multiple of the block count, does that shift them.
    const int shift = row.dataCapacity % blocks;
    for (int b = 0; b < blocks; ++b) {
        // With 1558 data codewords in 10 blocks the shift is 8, so block 8 starts at 1558, block 9
        // at 1559 and block 0 at 1560, each position mod 10 naming its block.
        const int firstErrorPosition = row.dataCapacity + (b - shift + blocks) % blocks;
        if (!computeDataMatrixEccBlock(codewords, b, blockDataCount(row, b), firstErrorPosition,
                                       row.blockErrorCodewords, blocks)) {
            // The vector has already been lengthened here, so the caller must check failed before
            // using it.
            failed = true;
            return;
        }
    }
}

} // namespace zxing::datamatrix
