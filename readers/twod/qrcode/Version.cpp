/*
 * Holds the block layouts of QR versions 1 to 40 and derives the rest from the version number:
 * alignment pattern centres, dimension lookups and the map of modules that carry no codewords. The
 * table is built once during static initialisation, and lookups return pointers into it, null when
 * no version fits. A version can be found by number, by matrix dimension or from the version
 * information bits read off a symbol, which tolerate a few wrong bits.
 */
#include "readers/twod/qrcode/Version.h"

#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/FormatInformation.h"

namespace zxing::qrcode {

namespace {

// BCH (18, 6) version-information words of versions 7 to 40.
constexpr unsigned kVersionInfoWords[] = {
    0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928, 0x10B78, 0x1145D, 0x12A17,
    0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4, 0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75,
    0x1F250, 0x209D5, 0x216F0, 0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69,
};
// Entry i of the word table belongs to version i + 7. The bits above the low twelve spell the
// version: 0x07C94 >> 12 is 7.
constexpr int kFirstVersionWithInfo = 7;
constexpr int kMaxVersionInfoErrors = 3;

// Check codewords per block that only detect errors (ISO/IEC 18004, misdecode protection), by
// version 1 to 3 and level L, M, Q, H; later versions reserve none.
constexpr int kMisdecodeProtection[3][4] = {{3, 2, 1, 1}, {2, 0, 0, 0}, {1, 0, 0, 0}};

// Works out the row and column coordinates shared by the alignment patterns, in ascending order.
// Centres are spaced evenly back from the far edge, and the first gap absorbs what is left.
// Version 32 has last = 138, span = 132 and 5 intervals, so the step is 26 and the centres are 6,
// 34, 60, 86, 112 and 138. Version 1 has none.
std::vector<uint8_t> alignmentCenters(int versionNumber) {
    if (versionNumber == 1)
        return {};
    const int count = versionNumber / 7 + 2;
    const int last = 4 * versionNumber + 10;
    // Version 40 gives the largest values, last = 170 and span = 164, which still fit in a byte.
    const auto span = static_cast<uint8_t>(last - 6);
    const auto intervals = static_cast<uint8_t>(count - 1);
    uint8_t step = span / intervals;
    // Rounds the step to the nearest whole number, with halves going up: for 5 intervals a
    // remainder of 3 or more adds one.
    if (span % intervals >= intervals - intervals / 2)
        ++step;
    // An odd step grows by one. As last is even, this keeps the centres even, like the fixed 6.
    // Version 36 goes from 148 / 6 = 24 remainder 4 to 25, then to 26.
    step += step & 1;
    std::vector<uint8_t> centers(count);
    for (int k = count - 1; k > 0; --k)
        centers[k] = static_cast<uint8_t>(last - (count - 1 - k) * step);
    // Set apart from the loop because stepping back from last need not land on 6: version 32 would
    // reach 8.
    centers[0] = 6;
    return centers;
}

using B = ECBlocks;
using G = ECB;

// Error-correction codewords per block and block groups of each version, levels L, M, Q, H.
std::vector<Version> buildVersions() {
    // Entries must stay in version order without gaps, since lookups use the version number minus
    // one as the index.
    std::vector<Version> v;
    v.reserve(40);
    v.emplace_back(1, B(7, G(1, 19)), B(10, G(1, 16)), B(13, G(1, 13)), B(17, G(1, 9)));
    v.emplace_back(2, B(10, G(1, 34)), B(16, G(1, 28)), B(22, G(1, 22)), B(28, G(1, 16)));
    v.emplace_back(3, B(15, G(1, 55)), B(26, G(1, 44)), B(18, G(2, 17)), B(22, G(2, 13)));
    v.emplace_back(4, B(20, G(1, 80)), B(18, G(2, 32)), B(26, G(2, 24)), B(16, G(4, 9)));
    // Blocks of one level may differ by one data codeword, hence the second group. Level Q here
    // has two blocks of 15 and two of 16, each with 18 check codewords: 2 * 33 + 2 * 34 = 134, the
    // same total as 108 + 26 at level L.
    v.emplace_back(5, B(26, G(1, 108)), B(24, G(2, 43)), B(18, G(2, 15), G(2, 16)), B(22, G(2, 11), G(2, 12)));
    v.emplace_back(6, B(18, G(2, 68)), B(16, G(4, 27)), B(24, G(4, 19)), B(28, G(4, 15)));
    v.emplace_back(7, B(20, G(2, 78)), B(18, G(4, 31)), B(18, G(2, 14), G(4, 15)), B(26, G(4, 13), G(1, 14)));
    v.emplace_back(8, B(24, G(2, 97)), B(22, G(2, 38), G(2, 39)), B(22, G(4, 18), G(2, 19)),
                   B(26, G(4, 14), G(2, 15)));
    v.emplace_back(9, B(30, G(2, 116)), B(22, G(3, 36), G(2, 37)), B(20, G(4, 16), G(4, 17)),
                   B(24, G(4, 12), G(4, 13)));
    v.emplace_back(10, B(18, G(2, 68), G(2, 69)), B(26, G(4, 43), G(1, 44)), B(24, G(6, 19), G(2, 20)),
                   B(28, G(6, 15), G(2, 16)));
    v.emplace_back(11, B(20, G(4, 81)), B(30, G(1, 50), G(4, 51)), B(28, G(4, 22), G(4, 23)),
                   B(24, G(3, 12), G(8, 13)));
    v.emplace_back(12, B(24, G(2, 92), G(2, 93)), B(22, G(6, 36), G(2, 37)), B(26, G(4, 20), G(6, 21)),
                   B(28, G(7, 14), G(4, 15)));
    v.emplace_back(13, B(26, G(4, 107)), B(22, G(8, 37), G(1, 38)), B(24, G(8, 20), G(4, 21)),
                   B(22, G(12, 11), G(4, 12)));
    v.emplace_back(14, B(30, G(3, 115), G(1, 116)), B(24, G(4, 40), G(5, 41)), B(20, G(11, 16), G(5, 17)),
                   B(24, G(11, 12), G(5, 13)));
    v.emplace_back(15, B(22, G(5, 87), G(1, 88)), B(24, G(5, 41), G(5, 42)), B(30, G(5, 24), G(7, 25)),
                   B(24, G(11, 12), G(7, 13)));
    v.emplace_back(16, B(24, G(5, 98), G(1, 99)), B(28, G(7, 45), G(3, 46)), B(24, G(15, 19), G(2, 20)),
                   B(30, G(3, 15), G(13, 16)));
    v.emplace_back(17, B(28, G(1, 107), G(5, 108)), B(28, G(10, 46), G(1, 47)), B(28, G(1, 22), G(15, 23)),
                   B(28, G(2, 14), G(17, 15)));
    v.emplace_back(18, B(30, G(5, 120), G(1, 121)), B(26, G(9, 43), G(4, 44)), B(28, G(17, 22), G(1, 23)),
                   B(28, G(2, 14), G(19, 15)));
    v.emplace_back(19, B(28, G(3, 113), G(4, 114)), B(26, G(3, 44), G(11, 45)), B(26, G(17, 21), G(4, 22)),
                   B(26, G(9, 13), G(16, 14)));
    v.emplace_back(20, B(28, G(3, 107), G(5, 108)), B(26, G(3, 41), G(13, 42)), B(30, G(15, 24), G(5, 25)),
                   B(28, G(15, 15), G(10, 16)));
    v.emplace_back(21, B(28, G(4, 116), G(4, 117)), B(26, G(17, 42)), B(28, G(17, 22), G(6, 23)),
                   B(30, G(19, 16), G(6, 17)));
    v.emplace_back(22, B(28, G(2, 111), G(7, 112)), B(28, G(17, 46)), B(30, G(7, 24), G(16, 25)),
                   B(24, G(34, 13)));
    v.emplace_back(23, B(30, G(4, 121), G(5, 122)), B(28, G(4, 47), G(14, 48)), B(30, G(11, 24), G(14, 25)),
                   B(30, G(16, 15), G(14, 16)));
    v.emplace_back(24, B(30, G(6, 117), G(4, 118)), B(28, G(6, 45), G(14, 46)), B(30, G(11, 24), G(16, 25)),
                   B(30, G(30, 16), G(2, 17)));
    v.emplace_back(25, B(26, G(8, 106), G(4, 107)), B(28, G(8, 47), G(13, 48)), B(30, G(7, 24), G(22, 25)),
                   B(30, G(22, 15), G(13, 16)));
    v.emplace_back(26, B(28, G(10, 114), G(2, 115)), B(28, G(19, 46), G(4, 47)), B(28, G(28, 22), G(6, 23)),
                   B(30, G(33, 16), G(4, 17)));
    v.emplace_back(27, B(30, G(8, 122), G(4, 123)), B(28, G(22, 45), G(3, 46)), B(30, G(8, 23), G(26, 24)),
                   B(30, G(12, 15), G(28, 16)));
    v.emplace_back(28, B(30, G(3, 117), G(10, 118)), B(28, G(3, 45), G(23, 46)), B(30, G(4, 24), G(31, 25)),
                   B(30, G(11, 15), G(31, 16)));
    v.emplace_back(29, B(30, G(7, 116), G(7, 117)), B(28, G(21, 45), G(7, 46)), B(30, G(1, 23), G(37, 24)),
                   B(30, G(19, 15), G(26, 16)));
    v.emplace_back(30, B(30, G(5, 115), G(10, 116)), B(28, G(19, 47), G(10, 48)), B(30, G(15, 24), G(25, 25)),
                   B(30, G(23, 15), G(25, 16)));
    v.emplace_back(31, B(30, G(13, 115), G(3, 116)), B(28, G(2, 46), G(29, 47)), B(30, G(42, 24), G(1, 25)),
                   B(30, G(23, 15), G(28, 16)));
    v.emplace_back(32, B(30, G(17, 115)), B(28, G(10, 46), G(23, 47)), B(30, G(10, 24), G(35, 25)),
                   B(30, G(19, 15), G(35, 16)));
    v.emplace_back(33, B(30, G(17, 115), G(1, 116)), B(28, G(14, 46), G(21, 47)), B(30, G(29, 24), G(19, 25)),
                   B(30, G(11, 15), G(46, 16)));
    v.emplace_back(34, B(30, G(13, 115), G(6, 116)), B(28, G(14, 46), G(23, 47)), B(30, G(44, 24), G(7, 25)),
                   B(30, G(59, 16), G(1, 17)));
    v.emplace_back(35, B(30, G(12, 121), G(7, 122)), B(28, G(12, 47), G(26, 48)), B(30, G(39, 24), G(14, 25)),
                   B(30, G(22, 15), G(41, 16)));
    v.emplace_back(36, B(30, G(6, 121), G(14, 122)), B(28, G(6, 47), G(34, 48)), B(30, G(46, 24), G(10, 25)),
                   B(30, G(2, 15), G(64, 16)));
    v.emplace_back(37, B(30, G(17, 122), G(4, 123)), B(28, G(29, 46), G(14, 47)), B(30, G(49, 24), G(10, 25)),
                   B(30, G(24, 15), G(46, 16)));
    v.emplace_back(38, B(30, G(4, 122), G(18, 123)), B(28, G(13, 46), G(32, 47)), B(30, G(48, 24), G(14, 25)),
                   B(30, G(42, 15), G(32, 16)));
    v.emplace_back(39, B(30, G(20, 117), G(4, 118)), B(28, G(40, 47), G(7, 48)), B(30, G(43, 24), G(22, 25)),
                   B(30, G(10, 15), G(67, 16)));
    v.emplace_back(40, B(30, G(19, 118), G(6, 119)), B(28, G(18, 47), G(31, 48)), B(30, G(34, 24), G(34, 25)),
                   B(30, G(20, 15), G(61, 16)));
    return v;
}

const std::vector<Version>& versions() {
    // Allocated and never freed, so the pointers handed out stay valid during shutdown.
    static const std::vector<Version>& table = *new std::vector<Version>(buildVersions());
    return table;
}

// Built before the first frame so that reader threads only ever read the table.
[[maybe_unused]] const bool kVersionsBuilt = !versions().empty();

} // namespace

int ECBlocks::getTotalCodewords() const {
    int total = 0;
    // The check codeword count is the same for each block of a level, while the data count varies
    // by group.
    for (const ECB& group : ecBlocks_)
        total += (ecCodewordsPerBlock_ + group.getDataCodewords()) * group.getCount();
    return total;
}

// The total is taken from level L, as the levels only divide the same codewords differently:
// version 1 has 19 + 7 = 26 at L and 9 + 17 = 26 at H.
Version::Version(int versionNumber, ECBlocks l, ECBlocks m, ECBlocks q, ECBlocks h)
    : versionNumber_(versionNumber), alignmentPatternCenters_(alignmentCenters(versionNumber)),
      ecBlocks_{l, m, q, h}, totalCodewords_(l.getTotalCodewords()) {}

// The ordinal indexes the blocks in the constructor's order L, M, Q, H, so the two orders must
// agree.
const ECBlocks& Version::getECBlocksForLevel(const ErrorCorrectionLevel& level) const {
    return ecBlocks_.at(static_cast<size_t>(level.ordinal()));
}

// The limit applies to one block, and two check codewords are spent for each corrected error.
// Version 1 at level L gives (7 - 3) / 2 = 2, version 4 at level L gives 20 / 2 = 10.
int Version::getMaxCorrectableErrors(const ErrorCorrectionLevel& level) const {
    const int reserved =
        versionNumber_ <= int(std::size(kMisdecodeProtection)) ? kMisdecodeProtection[versionNumber_ - 1][level.ordinal()] : 0;
    return (getECBlocksForLevel(level).getECCodewordsPerBlock() - reserved) / 2;
}

const Version* Version::getVersionForNumber(int versionNumber) {
    if (versionNumber < 1 || versionNumber > 40)
        return nullptr;
    return &versions()[static_cast<size_t>(versionNumber - 1)];
}

// Sides are 17 + 4 * version, so a valid one leaves remainder 1: 21 is version 1 and 177 is
// version 40. Sizes such as 17 or 181 pass the remainder test but give version 0 or 41, which the
// lookup turns into null.
const Version* Version::getProvisionalVersionForDimension(int dimension) {
    if (dimension % 4 != 1)
        return nullptr;
    return getVersionForNumber((dimension - 17) / 4);
}

// Picks the version whose word differs from the bits in the fewest places, and accepts it only
// within 3 errors. Words of this code differ from one another in at least 8 bits, so no two can
// both be that close.
const Version* Version::decodeVersionInformation(unsigned versionBits) {
    int bestDistance = 32;
    int bestVersion = 0;
    for (int i = 0; i < static_cast<int>(std::size(kVersionInfoWords)); ++i) {
        const int distance = FormatInformation::numBitsDiffering(versionBits, kVersionInfoWords[i]);
        if (distance == 0)
            return getVersionForNumber(i + kFirstVersionWithInfo);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestVersion = i + kFirstVersionWithInfo;
        }
    }
    return bestDistance <= kMaxVersionInfoErrors ? getVersionForNumber(bestVersion) : nullptr;
}

// The number of centres per side, version / 7 + 2, grows at each multiple of 7, so the version
// just before the current group of seven is the answer. Version 20 gives 7 * 2 - 1 = 13; versions
// below 7 give null.
const Version* Version::getLastVersionWithFewerAlignmentPatterns() const {
    const int group = versionNumber_ / 7;
    return group >= 1 ? getVersionForNumber(7 * group - 1) : nullptr;
}

const Version* Version::getFirstVersionWithMoreAlignmentPatterns() const {
    // Moves up to the next multiple of 7: versions 14 and 20 both give 21. From 35 on this is 42,
    // which the lookup answers with null.
    return getVersionForNumber(versionNumber_ + 7 - versionNumber_ % 7);
}

// Sets each module that holds a fixed pattern, format or version information, leaving clear those
// that carry codewords. Regions may overlap.
Ref<BitMatrix> Version::buildFunctionPattern() const {
    const int d = getDimensionForVersion();
    Ref<BitMatrix> matrix(new BitMatrix(d, d));
    // Finders with their separators and the format areas.
    matrix->setRegion(0, 0, 9, 9);
    // Eight columns for the finder and its separator, nine rows to take in the format strip in row
    // 8.
    matrix->setRegion(d - 8, 0, 8, 9);
    matrix->setRegion(0, d - 8, 9, 8);
    const auto& centers = alignmentPatternCenters_;
    const size_t n = centers.size();
    for (size_t row = 0; row < n; ++row) {
        for (size_t col = 0; col < n; ++col) {
            // Three corners of the grid fall on finders and are skipped; the bottom right one is
            // kept. Version 2 keeps just (18, 18), version 7 keeps 6 of 9. Version 1 has no
            // centres, so the loops do not run.
            const bool overlapsFinder =
                (row == 0 && (col == 0 || col == n - 1)) || (row == n - 1 && col == 0);
            if (!overlapsFinder)
                matrix->setRegion(centers[col] - 2, centers[row] - 2, 5, 5);
        }
    }
    // Timing patterns.
    matrix->setRegion(6, 9, 1, d - 17);
    // Covers 9 to d - 9, the gap between the finder areas: modules 9 to 12 in version 1.
    matrix->setRegion(9, 6, d - 17, 1);
    if (versionNumber_ >= kFirstVersionWithInfo) {
        // Two copies of the 18 version bits, each in a 3 by 6 block next to a finder's separator.
        matrix->setRegion(d - 11, 0, 3, 6);
        matrix->setRegion(0, d - 11, 6, 3);
    }
    return matrix;
}

} // namespace zxing::qrcode
