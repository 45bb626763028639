/*
 * Locates a Micro QR symbol from one finder and samples it. detectFromRings takes the finder's
 * ring corners, tries each as the symbol's outer corner, follows the timing patterns from there
 * and passes their traced corners to BcMicroQrCorrespondences, which derives the dimension, fits a
 * homography and samples. If the timing patterns cannot be followed or traced in the binary image,
 * the same rings are used with the grey picture instead. Without rings there is no result.
 */
#include "readers/twod/qrcode/BcQrFinderRingCheck.h"

#include "readers/twod/qrcode/BcMicroQrGreyTiming.h"
#include "readers/twod/qrcode/BcQrBullseyeDetector.h"
#include "readers/twod/qrcode/BcQrGridEstimate.h"
#include "readers/twod/qrcode/FinderPatternFinder.h"

#include <algorithm>
#include <cmath>

namespace {

// The vector must not be zero: its length is the divisor.
KbVector2<float> unit(KbVector2<float> v) { return v * (1 / std::sqrt(kbSquaredLength(v))); }

}  // namespace

BcQrFinderRingCheck::BcQrFinderRingCheck(const zxing::BitMatrix& image,
                                         const zxing::qrcode::FinderPattern& pattern)
    : image(&image), tracer(image), centre{pattern.getX(), pattern.getY()},
      moduleSize(pattern.getEstimatedModuleSize()) {
    tracer.moduleSize = moduleSize;
}

std::optional<zxing::Ref<zxing::DetectorResult>> BcQrFinderRingCheck::detectFromRings() {
    // A module size of 0 means the given pattern is only a placeholder, so the largest pattern
    // found in the image supplies both size and centre. The tracer keeps its own module size and
    // has to be updated too.
    if (moduleSize == 0) {
        zxing::qrcode::FinderPatternFinder finder(*image);
        const auto pattern = finder.findLargestPattern();
        if (!pattern)
            return std::nullopt;
        moduleSize = (*pattern)->getEstimatedModuleSize();
        centre = {(*pattern)->getX(), (*pattern)->getY()};
        tracer.moduleSize = moduleSize;
    }
    BcQrBullseyeDetector rings(*image, centre);
    if (!rings.detect())
        return std::nullopt;
    // Copies, because findTimingPatterns rotates them in place. The grey fallback needs the
    // detector's own order, as it applies its own corner index.
    std::vector<KbVector2<float>> inner = rings.innerCorners;
    std::vector<KbVector2<float>> outer = rings.outerCorners;
    std::vector<KbVector2<float>> rowPoints;
    std::vector<KbVector2<float>> columnPoints;
    if (!findTimingPatterns(inner, outer, rowPoints, columnPoints))
        return detectFromGreyTiming(rings.innerCorners, rings.outerCorners);
    const int mode = diagonalCornerMode(rowPoints.back() - rowPoints.front(), 0);
    const auto row = tracer.traceCornersFromRayPoints(rowPoints, 1, mode, moduleSize);
    const auto column = tracer.traceCornersFromRayPoints(columnPoints, 0, mode, moduleSize);
    // Both sides must have the same number of corners, since build() derives the dimension from
    // the row alone and pairs the two lists by index.
    if (!row || !column || row->size() != column->size())
        return detectFromGreyTiming(rings.innerCorners, rings.outerCorners);
    timingCornersRow = *row;
    timingCornersColumn = *column;
    BcMicroQrCorrespondences correspondences(*image);
    correspondences.moduleSize = moduleSize;
    correspondences.build(timingCornersRow, timingCornersColumn, inner, outer);
    return correspondences.sampleSymbol();
}

std::optional<zxing::Ref<zxing::DetectorResult>> BcQrFinderRingCheck::detectFromGreyTiming(
    const std::vector<KbVector2<float>>& inner, const std::vector<KbVector2<float>>& outer) const {
    const auto timing = bcFindMicroQrTimingInGrey(grey, centre, inner, outer);
    if (!timing)
        return std::nullopt;
    BcMicroQrCorrespondences correspondences(*image);
    correspondences.moduleSize = moduleSize;
    // Each timing pattern has one point per dark module, at modules 8, 10 and so on to the last.
    // Two points give dimension 11, five give 17.
    correspondences.dimension = 2 * int(timing->row.size()) + 7;
    for (size_t i = 0; i < timing->row.size(); ++i) {
        // The grey points are taken as module middles, so the first lies at 8.5 along the pattern
        // and 0.5 across it, unlike the module corners that build() uses.
        const float middle = float(2 * i + 8) + 0.5f;
        correspondences.pairs.push_back({{middle, 0.5f}, timing->row[i]});
        correspondences.pairs.push_back({{0.5f, middle}, timing->column[i]});
    }
    static constexpr KbVector2<float> outerModules[4] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}};
    static constexpr KbVector2<float> innerModules[4] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
    for (int k = 0; k < 4; ++k) {
        // Starts both rings at the symbol's outer corner: with timing->corner 2, model corners 0
        // to 3 take image corners 2, 3, 0 and 1.
        const size_t corner = size_t((timing->corner + k) % 4);
        correspondences.pairs.push_back({outerModules[k], outer[corner]});
        correspondences.pairs.push_back({innerModules[k], inner[corner]});
    }
    return correspondences.sampleSymbol();
}

bool BcQrFinderRingCheck::findTimingPatterns(std::vector<KbVector2<float>>& inner,
                                             std::vector<KbVector2<float>>& outer,
                                             std::vector<KbVector2<float>>& rowPoints,
                                             std::vector<KbVector2<float>>& columnPoints) {
    if (inner.size() != 4 || outer.size() != 4)
        return false;
    KbVector2<float> m[4];
    // Halfway between the two rings is the middle of the finder's dark border, half a module from
    // its edge. That is also the middle line of the timing patterns, so a ray from such a point
    // runs along their modules.
    for (size_t k = 0; k < 4; ++k)
        m[k] = (inner[k] + outer[k]) * 0.5f;
    int best = -1;
    int bestCount = -1;
    for (int k = 0; k < 4; ++k) {
        const KbVector2<float> p = m[k];
        const KbVector2<float> q = m[(k + 1) % 4];
        const KbVector2<float> r = m[(k + 2) % 4];
        const KbVector2<float> s = m[(k + 3) % 4];
        // With p as the outer corner, the row leaves from q and the column from s. Each direction
        // is the mean of two opposite finder sides, which evens out errors in single corners.
        const KbVector2<float> alongRow = unit(((r - s) + (q - p)) * 0.5f);
        const KbVector2<float> alongColumn = unit(((r - q) + (s - p)) * 0.5f);
        int rowCount = 0;
        int columnCount = 0;
        float step = 0;
        const auto rowScan =
            tracer.scanTransitionsAlongRay(q, alongRow, BcBorderTracer::firstBlackOfRun, rowCount, step);
        if (!rowScan)
            continue;
        const auto columnScan =
            tracer.scanTransitionsAlongRay(s, alongColumn, BcBorderTracer::firstBlackOfRun, columnCount, step);
        // A symbol is square, so its two patterns must count the same. Among matching corners the
        // longest pattern wins, and a tie keeps the earlier one.
        if (!columnScan || rowCount != columnCount || rowCount <= bestCount)
            continue;
        best = k;
        bestCount = rowCount;
        rowPoints = *rowScan;
        columnPoints = *columnScan;
    }
    if (best < 0)
        return false;
    // A mirrored symbol has its column before its row.
    if (kbCross(rowPoints.back() - rowPoints.front(), columnPoints.back() - columnPoints.front()) <= 0)
        return false;
    // Rotating only after the last check leaves both lists in their old order on failure.
    // Afterwards index 0 is the symbol's outer corner, 1 the row side, 2 the opposite corner and 3
    // the column side.
    std::rotate(inner.begin(), inner.begin() + best, inner.end());
    std::rotate(outer.begin(), outer.begin() + best, outer.end());
    return true;
}

// Expects four corners in each ring list, in the order findTimingPatterns leaves them. Earlier
// pairs are discarded.
void BcMicroQrCorrespondences::build(const std::vector<KbVector2<float>>& row,
                                     const std::vector<KbVector2<float>>& column,
                                     const std::vector<KbVector2<float>>& inner,
                                     const std::vector<KbVector2<float>>& outer) {
    dimension = 2 * int(row.size()) + 7;
    pairs.clear();
    for (size_t i = 0; i < row.size() && i < column.size(); ++i) {
        // Traced corners lie on the symbol's outer edge where a dark module begins: the first at
        // 8, the next at 10, with 0 as the other coordinate.
        const float timing = float(2 * i + 8);
        pairs.push_back({{0, timing}, column[i]});
        pairs.push_back({{timing, 0}, row[i]});
    }
    pairs.push_back({{0, 0}, outer[0]});
    pairs.push_back({{1, 1}, inner[0]});
    pairs.push_back({{7, 0}, outer[1]});
    pairs.push_back({{6, 1}, inner[1]});
    pairs.push_back({{7, 7}, outer[2]});
    pairs.push_back({{6, 6}, inner[2]});
    pairs.push_back({{0, 7}, outer[3]});
    pairs.push_back({{1, 6}, inner[3]});
}

// Both pairs and dimension must be set first, by build() or directly. A dimension left at 0 gives
// no result.
std::optional<zxing::Ref<zxing::DetectorResult>> BcMicroQrCorrespondences::sampleSymbol() const {
    KbFindHomography::Solver solver(true, 0.5f, 0.99f);
    KbHomography h;
    if (!solver.solve(pairs, h))
        return std::nullopt;
    return sampleQrSymbol(*image, dimension, h);
}
