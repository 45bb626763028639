#pragma once

#include "base/KbIAlgorithm.h"
#include "imaging/BcScanline.h"

#include <cstdint>
#include <vector>

// One end of a code found along a band of scanlines: a sample index, tentative when more
// code-like edges follow (the code may go on) and for the alternative ends.
struct BcRoughBoundary {
    int32_t position = -1;
    bool tentative = false;
};

// Finds where a 1D code starts and ends along parallel scanlines of equal length without
// decoding it: marks the sample columns where most scanlines of the best band have an edge,
// takes the densest run of them near the middle and walks outward to the first bright gap
// clearly wider than any gap inside the code (the quiet zone).
class BcRoughLocalizationBinnedEdges : public KbIAlgorithm {
public:
    // One column of the band with the rows that have an edge within its window.
    struct EdgeColumn {
        int32_t rows = 0;
        int32_t window = 0;
        int32_t column = -1;
        bool marked = false;
    };
    // A gap between two edge columns that may be a quiet zone.
    struct GapCandidate {
        EdgeColumn inner;
        EdgeColumn outer;
        int32_t brightness = -1;
        int32_t edgesBefore = 0;
    };

    // The scanlines are borrowed and must outlive the run.
    explicit BcRoughLocalizationBinnedEdges(const std::vector<BcScanline>* scanlines);

    bool hasValidInput() const override;
    bool hasValidParameters() const override;
    // False only when the edges cannot be detected; finding nothing leaves the lists empty.
    bool run() override;

    std::vector<BcRoughBoundary> starts;
    std::vector<BcRoughBoundary> ends;
    int64_t firstScanline = 0;
    int64_t lastScanline = 0;
    // Also offer the end of an EAN/UPC symbol that an add-on follows, and the mirrored start.
    bool searchAlternativeEnd = false;
    bool searchAlternativeStart = false;

private:
    using Matrix = std::vector<std::vector<uint8_t>>;

    void selectScanlineBand(const Matrix& edges);
    std::vector<EdgeColumn> markEdgeColumns(const Matrix& edges, int32_t width) const;
    static int32_t nearestEdgeColumn(const std::vector<EdgeColumn>& columns, int32_t column);
    static void countEdgesInRange(const std::vector<EdgeColumn>& columns, int32_t first, int32_t last, int32_t& count,
                                  int32_t& largestGap);
    static std::vector<int32_t> columnMeans(const Matrix& samples, int32_t width);
    static int32_t quantileOfRange(const std::vector<int32_t>& profile, int32_t first, int32_t end, float rank);
    static int32_t meanOfRange(const std::vector<int32_t>& profile, int32_t first, int32_t end);
    static std::vector<EdgeColumn> edgesOutside(const std::vector<EdgeColumn>& columns, int32_t from, bool leftward);
    // The rounded mean of the profile over the part of a gap next to its inner edge column.
    static int32_t gapBrightness(const EdgeColumn& inner, const EdgeColumn& outer, const std::vector<int32_t>& profile,
                                 bool leftward);
    // Whether the profile between two columns leaves the range of its values at them: a bar or a
    // space lies between, not the rest of one step.
    static bool turnsBetween(const std::vector<int32_t>& profile, int32_t first, int32_t second);
    // The brightest gap wider than the largest gap inside the code; 0 without one.
    static int32_t brightestGap(const std::vector<EdgeColumn>& side, const std::vector<int32_t>& profile,
                                bool leftward, float largestGap);
    // Gaps at least quietThreshold bright, or wider than 2.5 times the largest inner gap and
    // brighter than half the threshold, each with the edge columns passed since the previous.
    static std::vector<GapCandidate> quietZoneCandidates(const std::vector<EdgeColumn>& side,
                                                         const std::vector<int32_t>& profile, bool leftward,
                                                         float largestGap, int32_t threshold,
                                                         int32_t quietThreshold);
    static int32_t chooseBoundary(const std::vector<GapCandidate>& candidates, float largestGap, bool& tentative);
    void addAlternativeBoundaries(const std::vector<GapCandidate>& left, const std::vector<GapCandidate>& right);

    const std::vector<BcScanline>* scanlines_;
};
