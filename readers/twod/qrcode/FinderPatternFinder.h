#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/qrcode/FinderPattern.h"

#include <array>
#include <optional>
#include <vector>

namespace zxing::qrcode {

// Finds QR finder patterns (1:1:3:1:1 dark-light runs in every direction) by
// scanning rows, cross-checking each hit along the column and both diagonals
// and tracing its inner square and white ring. Each query rescans the image;
// centres found again merge into the candidates already held.
class FinderPatternFinder {
public:
    // Run lengths across a pattern: outer black, white, centre black, white,
    // outer black.
    using RunCounts = std::array<int, 5>;

    explicit FinderPatternFinder(const BitMatrix& image);

    // Bottom-left, top-left and top-right of the best three candidates; empty
    // when the scan finds at most two.
    std::optional<Ref<FinderPatternInfo>> findThreePatterns();
    // The candidate of the greatest module size, the first among equal ones.
    std::optional<Ref<FinderPattern>> findLargestPattern();
    const std::vector<Ref<FinderPattern>>& getCandidates() const { return candidates; }

    // Whether the runs have finder proportions, the module size taken from
    // the middle three runs; lenient accepts two poor outer runs.
    static bool checkStateRatios(const RunCounts& counts, bool lenient);
    int scanForCandidates();

private:
    struct CrossRun;

    bool acceptCandidate(const RunCounts& counts, int row, int endColumn);
    std::optional<CrossRun> crossRun(int x, int y, int dx, int dy, int maxCount, int backOuterCap,
                                     bool limitBackCentre) const;
    float verifyColumn(int startRow, int column, int maxCount, int& total) const;
    float verifyRow(int startColumn, int row, int maxCount, int& total, RunCounts& rowCounts) const;
    bool verifyDiagonal(int row, int column, int maxCount, int total, int& length, bool& saturated) const;
    bool verifyAntiDiagonal(int row, int column, int maxCount, int length, bool lenient) const;
    bool checkRingContours(const RunCounts& rowCounts, float cx, float cy) const;
    std::vector<std::vector<Ref<FinderPattern>>> groupByModuleSize() const;
    void chooseBestTriple();
    Ref<FinderPatternInfo> orderTriple(const Ref<FinderPattern>& p0, const Ref<FinderPattern>& p1,
                                       const Ref<FinderPattern>& p2) const;
    float blackCoverage(const FinderPattern& topLeft, const FinderPattern& a, const FinderPattern& b) const;
    KbVector2<float> outerRingMiddle(KbVector2<float> from, KbVector2<float> unitDirection) const;

    const BitMatrix* image = nullptr;
    std::vector<Ref<FinderPattern>> candidates;
};

}  // namespace zxing::qrcode
