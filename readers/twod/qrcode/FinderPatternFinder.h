#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/qrcode/FinderPattern.h"

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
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
    // Centres that passed every cross check but whose inner square or white ring is not
    // closed; no candidates, but signs of a pattern too small for this binarization.
    const std::vector<Ref<FinderPattern>>& getOpenRingPatterns() const { return openRingPatterns; }

    // Whether the runs have finder proportions, the module size taken from
    // the middle three runs; lenient accepts two poor outer runs.
    static bool checkStateRatios(const RunCounts& counts, bool lenient);
    int scanForCandidates();

private:
    struct CrossRun;
    // A row run that passed the ratio test, with the row and the column just past it.
    struct CrossCheckKey {
        int row;
        int endColumn;
        RunCounts counts;
        friend bool operator==(const CrossCheckKey&, const CrossCheckKey&) = default;
        friend bool operator<(const CrossCheckKey& a, const CrossCheckKey& b) {
            return std::tie(a.row, a.endColumn, a.counts) < std::tie(b.row, b.endColumn, b.counts);
        }
    };
    // What the cross checks made of a row run: the centre and module size where all four
    // passed; the ring check is made when first needed.
    struct CrossChecked {
        CrossCheckKey key;
        bool passed = false;
        float cx2 = 0;
        float cy = 0;
        float size = 0;
        RunCounts rowCounts{};
        bool ringsChecked = false;
        bool ringsPassed = false;
    };

    // Where a row's scan stands: the counts so far and which of them grows.
    struct RowState {
        RunCounts counts{};
        int state = 0;
    };
    // A run that passed the ratio test: where it ended (the width at a row's end, with no
    // white run after it), the counts, the outcome and the row step after it.
    struct ScanEvent {
        int row;
        int endColumn;
        int whiteRun;
        RunCounts counts;
        bool accepted;
        int rowStepAfter;
        uint32_t checked; // index into crossChecks
    };

    void scanRows(int row, int rowStep);
    void scanRow(int row, int column, RowState state, int& rowStep);
    bool acceptRun(const RunCounts& counts, int row, int endColumn, int whiteRun, int rowStep);
    bool accept(CrossChecked& checked);
    uint32_t crossCheck(const RunCounts& counts, int row, int endColumn);
    CrossChecked checkAcross(const CrossCheckKey& key) const;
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
    std::vector<Ref<FinderPattern>> openRingPatterns;
    // Every cross check made, and their indices in key order: a scan meets its runs in that
    // order and only appends; a rescan looks its runs up. No allocation per run, which the
    // finder makes by the thousand over texture.
    std::vector<CrossChecked> crossChecks;
    std::vector<uint32_t> crossChecksByKey;
    bool scanned = false;
    std::vector<ScanEvent> record;
};

}  // namespace zxing::qrcode
