/*
 * Lays interleaved codeword bits out as a QR symbol and scores the result for the choice of mask.
 * buildQrMatrix works on signed cells that start as kEmptyCell: function patterns go in first,
 * then format and version information, and embedData fills whatever is still empty, so the order
 * of these steps decides where data lands. The finished cells are then turned into a bit matrix in
 * which set means light, and the penalty functions work on that matrix alone.
 */
#include "readers/twod/qrcode/writer/QrMatrixBuilder.h"

#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/Version.h"

#include <bit>
#include <cstdlib>

namespace zxing::qrcode {
namespace {

constexpr unsigned kFormatGenerator = 0x537;
constexpr unsigned kFormatMask = 0x5412;
constexpr unsigned kVersionGenerator = 0x1F25;
constexpr int kFirstVersionWithInformation = 7;

// The remainder of value * x^(degree of generator) divided by the generator, over GF(2).
unsigned bchRemainder(unsigned value, unsigned generator) {
    const int generatorBits = int(std::bit_width(generator));
    value <<= generatorBits - 1;
    // Cancels the highest set bit in each turn until the value is shorter than the generator. For
    // version 7 and 0x1F25, 0x7000 ^ 0x7C94 leaves 0xC94 after one turn.
    while (int(std::bit_width(value)) >= generatorBits)
        value ^= generator << (int(std::bit_width(value)) - generatorBits);
    return value;
}

class CellMatrix {
public:
    explicit CellMatrix(int dimension) : image_(dimension, dimension), dimension_(dimension) {
        for (int y = 0; y < dimension; ++y)
            for (int x = 0; x < dimension; ++x)
                at(x, y) = kEmptyCell;
    }
    int8_t& at(int x, int y) { return image_.samples()[image_.pixelOffset(x, y)]; }
    KbImageGray8S& image() { return image_; }
    int dimension() const { return dimension_; }

private:
    KbImageGray8S image_;
    int dimension_;
};

int8_t& cell(KbImageGray8S& matrix, int x, int y) { return matrix.samples()[matrix.pixelOffset(x, y)]; }

bool inside(const KbImageGray8S& matrix, int x, int y) {
    return x >= 0 && y >= 0 && x < matrix.width() && y < matrix.height();
}

// Stops at the first taken or outside cell and leaves the cells already written, so after a false
// result the matrix is to be dropped.
bool embedLightRun(int x, int y, int dx, int dy, int length, KbImageGray8S& matrix) {
    for (int i = 0; i < length; ++i) {
        const int cx = x + i * dx;
        const int cy = y + i * dy;
        if (!inside(matrix, cx, cy) || cell(matrix, cx, cy) != kEmptyCell)
            return false;
        cell(matrix, cx, cy) = 0;
    }
    return true;
}

// A dark square of the radius around the centre with a light ring just inside its border.
void embedSquarePattern(CellMatrix& m, int centreX, int centreY, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            // The larger offset numbers the square rings from the centre: radius 3 makes ring 2
            // light and rings 0, 1 and 3 dark, the finder; radius 2 makes only ring 1 light, the
            // alignment pattern.
            const int ring = std::max(std::abs(dx), std::abs(dy));
            m.at(centreX + dx, centreY + dy) = ring == radius - 1 ? 0 : 1;
        }
}

bool embedFunctionPatterns(CellMatrix& m, const Version& version) {
    const int d = m.dimension();
    embedSquarePattern(m, 3, 3, 3);
    embedSquarePattern(m, d - 4, 3, 3);
    embedSquarePattern(m, 3, d - 4, 3);
    KbImageGray8S& image = m.image();
    // The corner cell of each separator belongs to the 8-cell horizontal run, so the vertical run
    // has 7 cells; one more would hit the corner and fail.
    if (!embedHorizontalSeparator(0, 7, image) || !embedHorizontalSeparator(d - 8, 7, image) ||
        !embedHorizontalSeparator(0, d - 8, image) || !embedVerticalSeparator(7, 0, image) ||
        !embedVerticalSeparator(d - 8, 0, image) || !embedVerticalSeparator(7, d - 7, image))
        return false;
    // The fixed dark module sits just above the lower format strip, which starts at row d - 7.
    if (m.at(8, d - 8) != kEmptyCell)
        return false;
    m.at(8, d - 8) = 1;
    if (version.getVersionNumber() >= 2) {
        const auto& centres = version.getAlignmentPatternCenters();
        // Centres that fall on a finder are already taken and are skipped. The timing patterns
        // must come later, since a filled row or column 6 would make the centres on it look taken
        // too.
        for (uint8_t cy : centres)
            for (uint8_t cx : centres)
                if (m.at(cx, cy) == kEmptyCell)
                    embedSquarePattern(m, cx, cy, 2);
    }
    for (int i = 8; i <= d - 9; ++i) {
        if (m.at(i, 6) == kEmptyCell)
            m.at(i, 6) = i % 2 == 0 ? 1 : 0;
        if (m.at(6, i) == kEmptyCell)
            m.at(6, i) = i % 2 == 0 ? 1 : 0;
    }
    return true;
}

void embedFormatInformation(CellMatrix& m, unsigned formatBits) {
    // Around the top-left finder, least significant bit first, skipping the timing row and column.
    static constexpr int kTopLeft[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                            {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    const int d = m.dimension();
    for (int i = 0; i < 15; ++i) {
        const int8_t bit = int8_t((formatBits >> i) & 1);
        m.at(kTopLeft[i][0], kTopLeft[i][1]) = bit;
        // The second copy runs leftwards along row 8 from the right edge for bits 0 to 7, then
        // down column 8 from d - 7 to d - 1 for bits 8 to 14.
        if (i < 8)
            m.at(d - 1 - i, 8) = bit;
        else
            m.at(8, d - 15 + i) = bit;
    }
}

void embedVersionInformation(CellMatrix& m, int versionNumber) {
    if (versionNumber < kFirstVersionWithInformation)
        return;
    const unsigned bits = qrVersionBits(versionNumber);
    const int d = m.dimension();
    // Two transposed copies go beside the top-right and bottom-left finders; bit 0 lies at (0, d -
    // 11) and (d - 11, 0).
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            const int8_t bit = int8_t((bits >> (3 * i + j)) & 1);
            m.at(i, d - 11 + j) = bit;
            m.at(d - 11 + j, i) = bit;
        }
}

// True means the data bit at column x, row y is inverted. Mask 5 needs both remainders to be zero:
// x = 2, y = 3 gives the product 6 and is flipped, x = 1, y = 2 gives 2 and is not.
bool masked(int maskPattern, int x, int y) {
    switch (maskPattern) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (y / 2 + x / 3) % 2 == 0;
    case 5: return (x * y) % 2 + (x * y) % 3 == 0;
    case 6: return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default: return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
    }
}

// Two-column strips from the right, alternately upwards and downwards, the timing column skipped.
bool embedData(CellMatrix& m, const BitArray& dataBits, int maskPattern) {
    const int d = m.dimension();
    int bitIndex = 0;
    int direction = -1;
    for (int x = d - 1; x > 0; x -= 2) {
        // Column 6 is the vertical timing pattern; stepping to 5 leaves the remaining pairs as
        // 5-4, 3-2 and 1-0.
        if (x == 6)
            --x;
        for (int step = 0, y = direction < 0 ? d - 1 : 0; step < d; ++step, y += direction)
            for (int column = x; column >= x - 1; --column) {
                if (m.at(column, y) != kEmptyCell)
                    continue;
                // Cells past the last bit take 0 before masking, so surplus cells are filled too;
                // the result is false only when bits are left over.
                bool bit = bitIndex < dataBits.getSize() && dataBits.get(bitIndex);
                ++bitIndex;
                if (masked(maskPattern, column, y))
                    bit = !bit;
                m.at(column, y) = bit ? 1 : 0;
            }
        direction = -direction;
    }
    return bitIndex >= dataBits.getSize();
}

int runPenalty(const KbBitMatrix& matrix, bool rows) {
    int penalty = 0;
    const int outer = rows ? matrix.height : matrix.width;
    const int inner = rows ? matrix.width : matrix.height;
    for (int i = 0; i < outer; ++i) {
        int run = 0;
        bool previous = false;
        // The extra turn at j == inner closes a run that reaches the edge. A run of 5 costs 3, and
        // each further module 1 more.
        for (int j = 0; j <= inner; ++j) {
            const bool end = j == inner;
            const bool value = !end && (rows ? matrix.get(j, i) : matrix.get(i, j));
            if (!end && j > 0 && value == previous) {
                ++run;
                continue;
            }
            if (run >= 5)
                penalty += run - 2;
            run = 1;
            previous = value;
        }
    }
    return penalty;
}

} // namespace

bool embedHorizontalSeparator(int x, int y, KbImageGray8S& matrix) { return embedLightRun(x, y, 1, 0, 8, matrix); }
bool embedVerticalSeparator(int x, int y, KbImageGray8S& matrix) { return embedLightRun(x, y, 0, 1, 7, matrix); }

unsigned qrFormatBits(const ErrorCorrectionLevel& ecLevel, int maskPattern) {
    // Level bits and mask form a 5-bit value above 10 check bits. Level bits 1 with mask 0 give 8,
    // remainder 0x3D6, word 0x23D6 and, after the XOR, 0x77C4.
    const unsigned value = unsigned(ecLevel.bits() * 8 + maskPattern);
    return ((value << 10) | bchRemainder(value, kFormatGenerator)) ^ kFormatMask;
}

unsigned qrVersionBits(int versionNumber) {
    return (unsigned(versionNumber) << 12) | bchRemainder(unsigned(versionNumber), kVersionGenerator);
}

bool buildQrMatrix(const BitArray& dataBits, const ErrorCorrectionLevel& ecLevel, const Version& version,
                   int maskPattern, KbBitMatrix& matrix) {
    const int d = version.getDimensionForVersion();
    CellMatrix m(d);
    if (!embedFunctionPatterns(m, version))
        return false;
    embedFormatInformation(m, qrFormatBits(ecLevel, maskPattern));
    embedVersionInformation(m, version.getVersionNumber());
    if (!embedData(m, dataBits, maskPattern))
        return false;
    // The caller's matrix is replaced only once all placement steps have succeeded.
    matrix = KbBitMatrix(d, d);
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x)
            if (m.at(x, y) != 1)
                matrix.set(x, y);
    return true;
}

int maskPenaltyRuns(const KbBitMatrix& matrix) { return runPenalty(matrix, true) + runPenalty(matrix, false); }

int maskPenaltyBlocks(const KbBitMatrix& matrix) {
    int penalty = 0;
    for (int y = 0; y + 1 < matrix.height; ++y)
        for (int x = 0; x + 1 < matrix.width; ++x) {
            // Squares overlap, so a uniform area of 3 by 2 modules counts twice and costs 6.
            const bool value = matrix.get(x, y);
            if (matrix.get(x + 1, y) == value && matrix.get(x, y + 1) == value && matrix.get(x + 1, y + 1) == value)
                penalty += 3;
        }
    return penalty;
}

int maskPenaltyFinderLike(const KbBitMatrix&) { return 0; }

int maskPenaltyBalance(const KbBitMatrix& matrix) {
    const int total = matrix.width * matrix.height;
    if (total == 0)
        return 0;
    int dark = 0;
    for (int y = 0; y < matrix.height; ++y)
        for (int x = 0; x < matrix.width; ++x)
            dark += !matrix.get(x, y);
    // Integer division charges 10 per full 5 percent away from half dark: 250 dark of 441 gives
    // 590 / 441 = 1 and so 10, while 220 gives 0.
    return 10 * ((std::abs(2 * dark - total) * 10) / total);
}

} // namespace zxing::qrcode
