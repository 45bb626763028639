#pragma once

#include "readers/blurry/BcBlurryPatternMatch.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcActiveSymbologyManager;
class BcBlurrySymbologyGeometry;
class BcIBarcode;
class BcPatternTable;

using BcBlurryMatchLists = std::vector<std::vector<BcBlurryPatternMatch>>;
// One index into the match list of each leading position: the matches a reading is made of.
using BcMatchPath = std::vector<int32_t>;

// Figures over the chosen match of every position that the quality gates judge.
struct BcMatchStatistics {
    int32_t meanDistance = 0;
    int32_t meanWaveformScore = 0;
    int32_t maxDistance = 0;
    int32_t maxWaveformScore = 0;
    int32_t maxDerivativeScore = 0;
    // Smallest distance between a position's chosen match and the one after it; -1 when no
    // position has one after it (read unsigned, so it passes every gap test).
    int32_t minRunnerUpGap = -1;
    int32_t blurWidth = -1;
};

// Turns the per-position match lists of one code into a barcode: the symbol values of the
// best rows, checked for agreement on the symbols neighbouring windows share, decoded, and
// judged by the symbology's quality gate.
class BcIReconstructionFromMatches {
public:
    static constexpr int32_t baseBlurWidthLimit = 50;
    // A path that costs this much or more in summed distances is no path.
    static constexpr int32_t maxPathCost = 12000;

    virtual ~BcIReconstructionFromMatches() = default;

    // table is the one the matches were made against; null when it is gone. Null without a
    // table, a symbology, agreeing windows, a decoded barcode or, with checkQuality, a passed gate.
    std::shared_ptr<BcIBarcode> reconstruct(const BcBlurryMatchLists& matches, const BcPatternTable* table,
                                            int32_t symbolCount, const BcBlurrySymbologyGeometry* symbology,
                                            bool checkQuality) const;

    // Whether the lists of the leading positions, matched so far, still let a code
    // reconstruct: the best matches' symbols agree and, with checkQuality, none lies beyond
    // what the gate accepts. Later positions cannot mend a failed prefix, so decoding may stop.
    bool mayReconstruct(const BcBlurryMatchLists& matches, size_t positionsMatched, const BcPatternTable& table,
                        int32_t maxMatchDistance, bool checkQuality) const;

    static BcMatchStatistics computeMatchStatistics(const BcBlurryMatchLists& matches, const BcMatchPath& path);
    // Whether the best matches are trustworthy enough to report what they decode to.
    bool passesQualityGate(const BcBlurryMatchLists& matches, int32_t symbolCount, int32_t maxMatchDistance) const;

    // The chain of matches through the first maxCandidates of each position, each agreeing
    // with the one before on the symbol they share, whose summed distance is smallest (the
    // earlier candidate on ties); -1 at every position when no chain reaches the last one.
    static BcMatchPath findBestPath(const BcBlurryMatchLists& matches, const BcPatternTable& table,
                                    size_t maxCandidates);

    bool overlapCheck = true;
    int32_t blurWidthLimit = baseBlurWidthLimit;

protected:
    // How many leading positions the symbol values are collected from.
    virtual size_t positionsCollected(const BcBlurryMatchLists& matches, int32_t) const { return matches.size(); }
    // Symbol values from the rows the path chooses, one position after the other, or false.
    virtual bool collectSymbolValues(const BcBlurryMatchLists& matches, const BcPatternTable& table,
                                     const BcMatchPath& path, std::vector<int32_t>& values) const;
    // The largest distance of a position's best match that the gate lets through.
    virtual int32_t maxAcceptedDistance(int32_t maxMatchDistance) const { return maxMatchDistance; }
    virtual std::shared_ptr<BcIBarcode> decode(const std::vector<int32_t>& values) const = 0;
    // The symbology's own gate over the statistics of the best matches.
    virtual bool accepts(const BcMatchStatistics& statistics, const BcBlurryMatchLists& matches, int32_t symbolCount,
                         int32_t maxMatchDistance) const = 0;
    // Checks made once the gate has accepted, against misreads that it lets through; none
    // where the gate and the code's check keep misreads out on their own.
    virtual bool passesAddedChecks(const BcMatchStatistics&, const BcBlurryMatchLists&, int32_t) const {
        return true;
    }
    // The EAN/UPC rule: the positions listed open a window after a guard and contribute
    // their left digit; every other position must agree with the previous one.
    bool collectDigitValues(const BcBlurryMatchLists& matches, const BcPatternTable& table, const BcMatchPath& path,
                            std::initializer_list<size_t> openers, std::vector<int32_t>& values) const;
};

// EAN-13 and UPC-A, read as their twelve encoded digits.
class BcReconstructionFromMatchesEAN13UPCA : public BcIReconstructionFromMatches {
public:
    explicit BcReconstructionFromMatchesEAN13UPCA(const BcActiveSymbologyManager& manager);

    // The best chain through the five first candidates of the twelve positions, whose rows
    // overlap by two values: equal at the second position, independent across the centre
    // guard, shifted by one value elsewhere; -1 at every position when no chain reaches the end.
    static BcMatchPath findBestPath(const BcBlurryMatchLists& matches, const BcPatternTable& table);

protected:
    bool collectSymbolValues(const BcBlurryMatchLists& matches, const BcPatternTable& table, const BcMatchPath& path,
                             std::vector<int32_t>& values) const override;
    int32_t maxAcceptedDistance(int32_t) const override { return maxDistance; }
    std::shared_ptr<BcIBarcode> decode(const std::vector<int32_t>& values) const override;
    bool accepts(const BcMatchStatistics& statistics, const BcBlurryMatchLists& matches, int32_t symbolCount,
                 int32_t maxMatchDistance) const override;

private:
    // The fixed bound on every position's distance, whatever the symbology's own.
    static constexpr int32_t maxDistance = 1300;

    bool ean13_;
    bool upca_;
    bool removeLeadingZero_;
};

// The reconstruction of a blurry symbology bit (EAN-13 and UPC-A share one); aborts for any
// other bit, which no blurry symbology carries.
std::shared_ptr<BcIReconstructionFromMatches> createReconstruction(uint32_t symbologyBit,
                                                                   const BcActiveSymbologyManager& manager);
