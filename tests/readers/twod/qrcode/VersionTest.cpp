/*
 * Checks the QR version table against values worked out separately or taken from the standard. One
 * test counts the modules the function pattern leaves free, others compare alignment centres and
 * correction capacities. The lookups by number, dimension and neighbouring version are tested at
 * their limits. Version information is decoded from words that versionWord computes, with bits
 * flipped on purpose.
 */
#include "readers/twod/qrcode/Version.h"

#include "readers/twod/QrErrorCorrectionLevel.h"

#include <gtest/gtest.h>

#include <vector>

using zxing::qrcode::ECB;
using zxing::qrcode::Version;

namespace {

// Version-information word computed independently: 6 bits of version, then the
// remainder of the BCH code with generator 0x1F25.
unsigned versionWord(unsigned versionNumber) {
    // Long division over GF(2): each set bit from 17 down to 12 is cleared by the generator
    // shifted under it, leaving a 12-bit remainder. For version 7, 0x7000 has bit 14 set, 0x7000 ^
    // (0x1F25 << 2) = 0x0C94, and no higher bit remains, so the word is 0x07C94.
    unsigned remainder = versionNumber << 12;
    for (int bit = 17; bit >= 12; --bit)
        if (remainder & (1u << bit))
            remainder ^= 0x1F25u << (bit - 12);
    return (versionNumber << 12) | remainder;
}

int countSet(const zxing::BitMatrix& matrix) {
    int count = 0;
    for (int y = 0; y < matrix.getHeight(); ++y)
        for (int x = 0; x < matrix.getWidth(); ++x)
            count += matrix.get(x, y) ? 1 : 0;
    return count;
}

} // namespace

// The data modules left by the function pattern make the version's codewords plus the remainder
// bits the standard lists (0, 7, 0, 3, 4, 3, 0 by alignment group).
TEST(Version, FunctionPatternLeavesExactlyTheCodewordsOfEveryLevel) {
    for (int number = 1; number <= 40; ++number) {
        const Version* version = Version::getVersionForNumber(number);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->getVersionNumber(), number);
        const int d = version->getDimensionForVersion();
        const auto pattern = version->buildFunctionPattern();
        ASSERT_EQ(pattern->getWidth(), d);
        const int dataModules = d * d - countSet(*pattern);
        // Version 1 has no alignment patterns and is handled apart, since 1 / 7 would share index
        // 0 with versions 2 to 6. After that the group changes at each multiple of seven: version
        // 13 gives index 1, version 14 index 2, version 40 index 5.
        const int remainderBits = number == 1 ? 0 : std::vector<int>{7, 0, 3, 4, 3, 0}[size_t(number / 7)];
        EXPECT_EQ(dataModules, 8 * version->getTotalCodewords() + remainderBits) << "version " << number;
    }
}

// The last centre lies seven modules before the dimension, as 177 - 7 = 170 for version 40. The
// spacing is even except for the first gap, which takes up the difference: version 36 has 18 and
// then 26 throughout. Several cases are chosen for that uneven gap.
TEST(Version, AlignmentCentresFollowTheStandardsTable) {
    const std::vector<std::pair<int, std::vector<uint8_t>>> cases = {
        {1, {}},
        {2, {6, 18}},
        {6, {6, 34}},
        {7, {6, 22, 38}},
        {15, {6, 26, 48, 70}},
        {16, {6, 26, 50, 74}},
        {22, {6, 26, 50, 74, 98}},
        {32, {6, 34, 60, 86, 112, 138}},
        {36, {6, 24, 50, 76, 102, 128, 154}},
        {39, {6, 26, 54, 82, 110, 138, 166}},
        {40, {6, 30, 58, 86, 114, 142, 170}},
    };
    for (const auto& [number, centres] : cases)
        EXPECT_EQ(Version::getVersionForNumber(number)->getAlignmentPatternCenters(), centres) << number;
}

// The r of the standard's (c, k, r) per block: versions 1 to 3 keep some check codewords for
// detection only, later ones correct half their check codewords.
TEST(Version, CorrectionCapacityFollowsTheStandardsTable) {
    using zxing::qrcode::ErrorCorrectionLevel;
    struct Case {
        int number;
        const ErrorCorrectionLevel& level;
        int capacity;
    };
    // Version 1-L has 7 check codewords but corrects 2 errors, not 3, while 4-L corrects 10 with
    // its 20. The capacity therefore cannot be taken as half the check codewords in every version.
    const Case cases[] = {
        {1, ErrorCorrectionLevel::L, 2}, {1, ErrorCorrectionLevel::M, 4}, {1, ErrorCorrectionLevel::Q, 6},
        {1, ErrorCorrectionLevel::H, 8}, {2, ErrorCorrectionLevel::L, 4}, {2, ErrorCorrectionLevel::M, 8},
        {3, ErrorCorrectionLevel::L, 7}, {3, ErrorCorrectionLevel::Q, 9}, {4, ErrorCorrectionLevel::L, 10},
        {40, ErrorCorrectionLevel::H, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Version::getVersionForNumber(c.number)->getMaxCorrectableErrors(c.level), c.capacity)
            << c.number << "-" << c.level.name();
}

// A dimension is 17 + 4 * version, so 17 and 181 would be versions 0 and 41, and 20, 22 and 23 fit
// no version. Comparing pointers requires both lookups to return the same Version object, not an
// equal copy.
TEST(Version, LooksUpNumbersAndDimensionsAndRejectsOthers) {
    EXPECT_EQ(Version::getVersionForNumber(0), nullptr);
    EXPECT_EQ(Version::getVersionForNumber(41), nullptr);
    EXPECT_EQ(Version::getProvisionalVersionForDimension(21), Version::getVersionForNumber(1));
    EXPECT_EQ(Version::getProvisionalVersionForDimension(177), Version::getVersionForNumber(40));
    for (const int dimension : {-3, 0, 17, 20, 22, 23, 181})
        EXPECT_EQ(Version::getProvisionalVersionForDimension(dimension), nullptr) << dimension;
}

TEST(Version, NeighboursDifferByOneAlignmentRow) {
    // Both helpers turn a null neighbour into 0, which is no version number, so the loop can use
    // the result as a condition.
    const auto fewer = [](int n) {
        const Version* v = Version::getVersionForNumber(n)->getLastVersionWithFewerAlignmentPatterns();
        return v ? v->getVersionNumber() : 0;
    };
    const auto more = [](int n) {
        const Version* v = Version::getVersionForNumber(n)->getFirstVersionWithMoreAlignmentPatterns();
        return v ? v->getVersionNumber() : 0;
    };
    for (int n = 1; n <= 40; ++n) {
        const size_t centres = Version::getVersionForNumber(n)->getAlignmentPatternCenters().size();
        // Versions 2 to 6 must have no such neighbour: version 1 has no centres at all, so
        // returning it would give 0 + 1 against 2 and fail.
        if (const int f = fewer(n))
            EXPECT_EQ(Version::getVersionForNumber(f)->getAlignmentPatternCenters().size() + 1, centres) << n;
        else
            EXPECT_LE(n, 6);
        // From version 1 the next step skips the versions with two centres and lands on one with
        // three, hence the fixed 3 below version 7. From 35 on no version has more.
        if (const int m = more(n))
            EXPECT_EQ(Version::getVersionForNumber(m)->getAlignmentPatternCenters().size(), n < 7 ? 3 : centres + 1)
                << n;
        else
            EXPECT_GE(n, 35);
    }
    // The loop compares only sizes, so any version of the right group would pass it. These cases
    // pin the nearest one on each side of a group boundary.
    EXPECT_EQ(fewer(13), 6);
    EXPECT_EQ(fewer(14), 13);
    EXPECT_EQ(more(6), 7);
    EXPECT_EQ(more(34), 35);
}

TEST(Version, VersionInformationToleratesThreeWrongBits) {
    // Symbols carry version information only from version 7 on.
    for (unsigned number = 7; number <= 40; ++number) {
        const unsigned word = versionWord(number);
        const Version* expected = Version::getVersionForNumber(int(number));
        EXPECT_EQ(Version::decodeVersionInformation(word), expected) << number;
        // Flips bits 17 and 0, one in the version number and one in the check bits. Version 7 then
        // reads as 39 in its top six bits, so the decoder has to go by the distance to the valid
        // words.
        EXPECT_EQ(Version::decodeVersionInformation(word ^ 0x20001u), expected) << number;
        EXPECT_EQ(Version::decodeVersionInformation(word ^ 0x20001u ^ 0x00100u), expected) << number;
        // Four wrong bits are at least four from every word: nothing.
        EXPECT_EQ(Version::decodeVersionInformation(word ^ 0x0000Fu), nullptr) << number;
    }
    // Literal words for the first and last version guard against an error shared by versionWord
    // and the decoder.
    EXPECT_EQ(Version::decodeVersionInformation(0x07C94), Version::getVersionForNumber(7));
    EXPECT_EQ(Version::decodeVersionInformation(0x28C69), Version::getVersionForNumber(40));
}
