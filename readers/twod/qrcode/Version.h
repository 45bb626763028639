#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/Counted.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zxing::qrcode {

class ErrorCorrectionLevel;

// A group of equally sized error-correction blocks.
class ECB {
public:
    constexpr ECB(int count, int dataCodewords) : count_(count), dataCodewords_(dataCodewords) {}
    constexpr int getCount() const { return count_; }
    constexpr int getDataCodewords() const { return dataCodewords_; }

private:
    int count_;
    int dataCodewords_;
};

// The block structure of one level: always two groups, the second {0, 0} when all blocks are alike.
class ECBlocks {
public:
    constexpr ECBlocks(int ecCodewordsPerBlock, ECB group)
        : ecCodewordsPerBlock_(ecCodewordsPerBlock), ecBlocks_{group, ECB(0, 0)} {}
    constexpr ECBlocks(int ecCodewordsPerBlock, ECB group1, ECB group2)
        : ecCodewordsPerBlock_(ecCodewordsPerBlock), ecBlocks_{group1, group2} {}

    constexpr int getECCodewordsPerBlock() const { return ecCodewordsPerBlock_; }
    constexpr int getNumBlocks() const { return ecBlocks_[0].getCount() + ecBlocks_[1].getCount(); }
    constexpr int getTotalECCodewords() const { return ecCodewordsPerBlock_ * getNumBlocks(); }
    const std::array<ECB, 2>& getECBlocks() const { return ecBlocks_; }
    int getTotalCodewords() const;

private:
    int ecCodewordsPerBlock_;
    std::array<ECB, 2> ecBlocks_;
};

// One of the 40 QR Code versions. The table is built once and handed out by pointer.
class Version : public Counted {
public:
    Version(int versionNumber, ECBlocks l, ECBlocks m, ECBlocks q, ECBlocks h);

    int getVersionNumber() const { return versionNumber_; }
    const std::vector<uint8_t>& getAlignmentPatternCenters() const { return alignmentPatternCenters_; }
    int getTotalCodewords() const { return totalCodewords_; }
    int getDimensionForVersion() const { return 17 + 4 * versionNumber_; }
    const ECBlocks& getECBlocksForLevel(const ErrorCorrectionLevel& level) const;
    // Codeword errors one block of the level may correct: half its check codewords, less those the
    // smallest versions reserve for detecting misreads.
    int getMaxCorrectableErrors(const ErrorCorrectionLevel& level) const;

    // Every finder, separator, format, timing, alignment and version-information module set.
    Ref<BitMatrix> buildFunctionPattern() const;

    // Neighbours with one alignment row and column fewer or more, for the grid refinement.
    const Version* getLastVersionWithFewerAlignmentPatterns() const;
    const Version* getFirstVersionWithMoreAlignmentPatterns() const;

    // These return null when nothing matches.
    static const Version* getVersionForNumber(int versionNumber);
    static const Version* getProvisionalVersionForDimension(int dimension);
    // The version whose information word lies within 3 bits of versionBits.
    static const Version* decodeVersionInformation(unsigned versionBits);

private:
    int versionNumber_;
    std::vector<uint8_t> alignmentPatternCenters_;
    std::array<ECBlocks, 4> ecBlocks_;
    int totalCodewords_;
};

} // namespace zxing::qrcode
