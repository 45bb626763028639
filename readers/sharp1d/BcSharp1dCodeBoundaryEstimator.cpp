/*
 * Finds where a code starts and ends by combining pattern edges from several scanlines, then
 * averages the stretches between the two lines into new scanlines. estimateFor turns start and end
 * candidates into edge points, groups them by their coordinate along the scan direction, and fits
 * one line to the best group on each side. Scanlines that cross both lines give crossing pairs,
 * which are checked for length, sorted by closeness to the middle and fed to the averager.
 * Positions count samples of the scanline as stored, also for reversed records. Results collect in
 * syntheticScanlines_ over successive calls.
 */
#include "readers/sharp1d/BcSharp1dCodeBoundaryEstimator.h"

#include "base/KbFitLine.h"
#include "base/KbSegmentGeometry.h"
#include "readers/sharp1d/BcWaveformAverager.h"
#include "symbologies/descriptions/BcISymbologyDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using EdgePoint = BcSharp1dEdgePoint;
using CrossingPair = BcSharp1dCrossingPair;
using Cluster = std::vector<EdgePoint>;

// Edges closer than this along the scan direction belong to one boundary.
constexpr float kClusterGap = 5.0f;
// Passed to the line fit as its threshold. It is tighter than kSupportDistance, which is measured
// later against the line rounded to whole pixels.
constexpr float kLineResidual = 3.0f;
// An edge this near its boundary line supports it.
constexpr float kSupportDistance = 5.0f;
// A boundary must cross the scan direction at 60 to 120 degrees.
constexpr float kLargestCosine = 0.5f;
// With kSamplesPerUnit this gives 50 * 2 = 100 margin samples on each side of the code.
// estimateFor hands both constants to the averager and syntheticScanlinePoint subtracts the same
// margin, so the two must stay in step.
constexpr uint16_t kMarginUnits = 50;
constexpr uint16_t kSamplesPerUnit = 2;
// The first synthetic scanline averages three scanlines, the last twenty-one.
constexpr std::size_t kFirstAveraged = 3;
constexpr std::size_t kMostAveraged = 21;

// End points of a fitted segment, rounded to whole pixels. A short segment can collapse to a
// single point, which crossesScanDirection rejects.
struct BoundaryLine {
    KbVector2<int> first;
    KbVector2<int> second;
};

// What the support of the boundary lines has learnt of a record.
struct RecordMarks {
    // A pair was made from one of the record's start edges, even if that edge then lay too far
    // from the line to support it.
    bool pairMade = false;
    bool nearStart = false;
    bool nearEnd = false;

    bool any() const { return pairMade || nearStart || nearEnd; }
};

KbVector2<float> toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

KbVector2<int> rounded(KbVector2<float> p) {
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

// The zero vector stays zero instead of dividing by zero, so callers must handle a direction
// without length.
KbVector2<float> unit(KbVector2<float> v) {
    const float length = std::sqrt(kbSquaredLength(v));
    return length > 0.0f ? v * (1.0f / length) : KbVector2<float>{};
}

float projectionOf(KbVector2<int> p, KbVector2<float> dir) { return kbDot(toFloat(p), dir); }

bool isDataBar(BcSymbology s) {
    return s == BcSymbology::databar || s == BcSymbology::databarExpanded || s == BcSymbology::databarLimited;
}

// Turns a run boundary into a sample position and image point. A run index equal to the run count
// means the end of the last run, as for a pattern that finishes the scanline.
EdgePoint edgePointAt(const BcSharp1dScanlineRecord& record, std::size_t run, int32_t recordIndex,
                      const BcPatternCandidate& candidate, KbVector2<float> dir) {
    const BcBinarizedWaveform& runs = record.runs;
    int position = run < runs.runCount() ? runs.sumOfFirstRuns(run) : runs.totalWidth();
    // Runs of a reversed record count from the far end. On a scanline of 400 samples, 30 samples
    // of preceding runs become position 370, which makes positions of forward and reversed records
    // comparable.
    if (record.reversed)
        position = static_cast<int>(record.scanline->size()) - position;
    EdgePoint edge;
    edge.recordIndex = recordIndex;
    edge.position = static_cast<uint16_t>(position);
    edge.point = rounded(record.scanline->pointAt(position));
    edge.projection = projectionOf(edge.point, dir);
    edge.moduleWidth = candidate.moduleWidth;
    edge.inkSpread = candidate.relativeInkSpread;
    return edge;
}

// After sorting, only neighbours are compared, so a cluster may be wider than kClusterGap.
// Projections 10, 14, 18 and 23 give {10, 14, 18} and {23}, as a gap of exactly 5 already
// separates.
std::vector<Cluster> clustersOf(std::vector<EdgePoint> points) {
    std::sort(points.begin(), points.end(), [](const EdgePoint& a, const EdgePoint& b) { return a.projection < b.projection; });
    std::vector<Cluster> clusters;
    for (const EdgePoint& p : points) {
        if (clusters.empty() || std::fabs(p.projection - clusters.back().back().projection) >= kClusterGap)
            clusters.emplace_back();
        clusters.back().push_back(p);
    }
    return clusters;
}

// Fits a line across the scan direction to the cluster's points.
bool fitBoundary(const Cluster& cluster, KbVector2<float> dir, BoundaryLine& line, uint64_t& inliers) {
    // Points are expressed across and along the scan direction, so a boundary at right angles to
    // the scan is a nearly constant second coordinate. Because dir and perp are orthogonal unit
    // vectors, toImage undoes the change of axes by summing the two components.
    const KbVector2<float> perp{-dir.y, dir.x};
    std::vector<KbVector2<float>> points;
    for (const EdgePoint& p : cluster)
        points.push_back({projectionOf(p.point, perp), projectionOf(p.point, dir)});
    KbFitLine fit;
    fit.threshold = kLineResidual;
    KbFitLine::Segment<float> segment;
    if (!KbFitLine::fit(fit, points, segment, inliers))
        return false;
    const auto toImage = [&](float u, float v) { return rounded(perp * u + dir * v); };
    line = {toImage(segment.x1, segment.y1), toImage(segment.x2, segment.y2)};
    return true;
}

// The cluster of at least two points whose line has the most inliers (the
// first on ties, at least one) moves to the front; false when there is none.
bool chooseBoundary(std::vector<Cluster>& clusters, KbVector2<float> dir, BoundaryLine& line) {
    std::size_t chosen = clusters.size();
    uint64_t most = 0;
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        BoundaryLine fitted;
        uint64_t inliers = 0;
        // Starting from zero with a strict comparison drops fits without inliers and keeps the
        // earlier cluster on ties. `line` is written only for a new best, so it always matches
        // `chosen`.
        if (clusters[k].size() < 2 || !fitBoundary(clusters[k], dir, fitted, inliers) || inliers <= most)
            continue;
        chosen = k;
        most = inliers;
        line = fitted;
    }
    if (chosen == clusters.size())
        return false;
    // Callers read the chosen cluster through front(); the rotation shifts the earlier clusters
    // back by one and keeps their order.
    std::rotate(clusters.begin(), clusters.begin() + static_cast<std::ptrdiff_t>(chosen),
                clusters.begin() + static_cast<std::ptrdiff_t>(chosen) + 1);
    return true;
}

// Compares the cosine of the angle between line and scan. With dir (1, 0), a line from (0, 0) to
// (10, 100) has cosine about 0.1 and passes, while one to (100, 100) has 0.71 and fails.
// Coinciding end points need their own test, since their zero direction would give cosine 0 and
// pass.
bool crossesScanDirection(const BoundaryLine& line, KbVector2<float> dir) {
    if (line.first == line.second)
        return false;
    return std::fabs(kbDot(unit(toFloat(line.second - line.first)), dir)) <= kLargestCosine;
}

// Where the record's scanline crosses a boundary line.
bool crossing(const BcScanline& scanline, const BoundaryLine& line, int32_t recordIndex, KbVector2<float> dir,
              EdgePoint& edge) {
    const KbRay ray{line.first, unit(toFloat(line.second - line.first))};
    const KbRaySegmentIntersection hit = intersectRayWithSegment(ray, {scanline.start(), scanline.end()});
    if (hit.kind != KbRaySegmentIntersection::crossing)
        return false;
    // Module width and ink spread stay at their defaults here; the mean module is therefore taken
    // from the clusters' edges, not from crossings.
    edge.recordIndex = recordIndex;
    edge.point = rounded(hit.point);
    edge.projection = projectionOf(edge.point, dir);
    edge.position = static_cast<uint16_t>(scanline.indexOfPoint(edge.point));
    return true;
}

bool crossingPairOf(const BcScanline& scanline, const BoundaryLine& startLine, const BoundaryLine& endLine,
                    int32_t recordIndex, KbVector2<float> dir, CrossingPair& pair) {
    if (!crossing(scanline, startLine, recordIndex, dir, pair.startCrossing) ||
        !crossing(scanline, endLine, recordIndex, dir, pair.endCrossing))
        return false;
    // Equal positions would leave a code region without samples.
    return pair.startCrossing.position != pair.endCrossing.position;
}

} // namespace

KbVector2<float> syntheticScanlinePoint(const BcScanline& scanline, float sample) {
    const KbVector2<float> start = toFloat(scanline.start());
    constexpr float kMarginSamples = static_cast<float>(kSamplesPerUnit * kMarginUnits);
    // For 500 samples the code takes 500 - 200 = 300: sample 100 maps to the start, 250 to the
    // midpoint and 400 to the end. Samples in the margins extrapolate beyond the end points.
    const float codeSamples = static_cast<float>(scanline.size()) - 2.0f * kMarginSamples;
    if (!(codeSamples > 0.0f))
        return start;
    return start + (toFloat(scanline.end()) - start) * ((sample - kMarginSamples) / codeSamples);
}

// The context is held by pointer and must outlive the estimator; the map is copied, but the
// descriptions it points to are not.
BcSharp1dCodeBoundaryEstimator::BcSharp1dCodeBoundaryEstimator(
    const BcSharp1dFrameContext& context, const std::map<BcSymbology, const BcISymbologyDescription*>& descriptions,
    bool inverted)
    : context_(&context), descriptions_(descriptions), inverted_(inverted) {}

void BcSharp1dCodeBoundaryEstimator::estimate() {
    for (const auto& [symbology, candidates] : context_->candidates) {
        estimateFor(symbology, candidates, true);
        estimateFor(symbology, candidates, false);
    }
}

void BcSharp1dCodeBoundaryEstimator::estimateFor(BcSymbology symbology,
                                                 const std::vector<BcSharp1dCandidateRecord>& candidates,
                                                 bool forwardRecords) {
    const auto found = descriptions_.find(symbology);
    if (found == descriptions_.end() || found->second == nullptr || isDataBar(symbology))
        return;
    const BcISymbologyDescription& description = *found->second;
    // Codes that read alike from both ends are estimated once, from reversed records.
    if (description.symmetricStartEnd() && forwardRecords)
        return;
    // Records of the other reading direction or the other polarity are skipped, yet they keep
    // their place in `candidates`, so record indices stay valid for later lookups.
    const auto used = [&](const BcSharp1dCandidateRecord& c) {
        return c.record->reversed != forwardRecords && c.record->scanline->inverted() == inverted_;
    };

    // Edge points of the patterns that have their full quiet zone.
    KbVector2<float> dir;
    std::vector<EdgePoint> startEdges;
    std::vector<EdgePoint> endEdges;
    int usedRecords = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const BcSharp1dCandidateRecord& c = candidates[k];
        if (!used(c))
            continue;
        // The first used record sets the scan direction for the whole call, so that projections
        // from different scanlines can be compared.
        if (usedRecords++ == 0)
            dir = unit(toFloat(c.record->scanline->end() - c.record->scanline->start()));
        const auto index = static_cast<int32_t>(k);
        for (const BcPatternCandidate& start : c.starts)
            if (start.fullQuietZone)
                startEdges.push_back(edgePointAt(*c.record, start.firstRun, index, start, dir));
        for (const BcPatternCandidate& end : c.ends)
            if (end.fullQuietZone)
                endEdges.push_back(edgePointAt(*c.record, end.endRun, index, end, dir));
    }
    if (usedRecords < 2)
        return;

    std::vector<Cluster> startClusters = clustersOf(std::move(startEdges));
    std::vector<Cluster> endClusters = clustersOf(std::move(endEdges));
    BoundaryLine startLine;
    BoundaryLine endLine;
    if (startClusters.empty() || endClusters.empty() || !chooseBoundary(startClusters, dir, startLine) ||
        !chooseBoundary(endClusters, dir, endLine))
        return;
    if (!crossesScanDirection(startLine, dir) || !crossesScanDirection(endLine, dir))
        return;

    // The records that support each line, and where their scanlines cross both.
    std::map<int32_t, RecordMarks> marks;
    std::vector<CrossingPair> pairs;
    float moduleSum = 0.0f;
    KbVector2<float> startSum;
    KbVector2<float> endSum;
    int startCount = 0;
    int endCount = 0;
    // Counts an edge only if it lies near the fitted segment itself. The sums it gathers become
    // the mean start and end points, and its marks decide which pairs are complete.
    const auto support = [&](const EdgePoint& p, const BoundaryLine& line, bool atStart) {
        if (distancePointToSegment({line.first, line.second}, p.point) >= kSupportDistance)
            return;
        (atStart ? marks[p.recordIndex].nearStart : marks[p.recordIndex].nearEnd) = true;
        (atStart ? startSum : endSum) = (atStart ? startSum : endSum) + toFloat(p.point);
        ++(atStart ? startCount : endCount);
    };
    // An edge of a record without marks first has to yield a valid pair; once the record is
    // marked, further edges only add support. The start cluster goes first, so a record seen there
    // is merely supported by its end edges.
    const auto pairFor = [&](const EdgePoint& p, bool atStart) {
        if (marks[p.recordIndex].any()) {
            support(p, atStart ? startLine : endLine, atStart);
            return;
        }
        const BcScanline& scanline = *candidates[static_cast<std::size_t>(p.recordIndex)].record->scanline;
        CrossingPair pair;
        // Positions follow the stored scanline, so a forward record must meet the start line first
        // and a reversed one the end line first. A start at 370 and an end at 60 fits only a
        // reversed record.
        if (!crossingPairOf(scanline, startLine, endLine, p.recordIndex, dir, pair) ||
            (pair.startCrossing.position < pair.endCrossing.position) != forwardRecords)
            return;
        const KbVector2<float> s = toFloat(pair.startCrossing.point);
        // Offset of the start crossing across the scan direction, used later to find the middle of
        // the code.
        pair.perpendicular = -s.x * dir.y + s.y * dir.x;
        pairs.push_back(pair);
        if (atStart)
            marks[p.recordIndex].pairMade = true;
        support(p, atStart ? startLine : endLine, atStart);
    };
    for (const EdgePoint& p : startClusters.front()) {
        moduleSum += p.moduleWidth;
        pairFor(p, true);
    }
    for (const EdgePoint& p : endClusters.front()) {
        moduleSum += p.moduleWidth;
        pairFor(p, false);
    }
    // Guards the divisions that form the mean start and end points.
    if (startCount == 0 || endCount == 0)
        return;
    // Has to wait until both clusters are processed, because end marks are set only in the second
    // loop.
    for (CrossingPair& pair : pairs) {
        const RecordMarks& m = marks[pair.startCrossing.recordIndex];
        pair.complete = m.nearStart && m.nearEnd;
    }
    if (pairs.size() < 2)
        return;

    // The distance between the lines must suit the symbology's shortest code.
    const float meanModule = moduleSum / static_cast<float>(startClusters.front().size() + endClusters.front().size());
    int lengthSum = 0;
    for (const CrossingPair& pair : pairs)
        lengthSum += std::abs(static_cast<int>(pair.endCrossing.position) - static_cast<int>(pair.startCrossing.position));
    const int meanLength = lengthSum / static_cast<int>(pairs.size());
    // With a mean module of 2 and a minimum width of 95, 190 samples are expected. A mean length
    // of 170 passes (190 < 195.5) and 160 fails (184). Codes of fixed length are also bounded
    // above: 220 passes (190 > 187), 230 fails (195.5). The negated comparisons reject NaN as
    // well.
    const float expected = meanModule * description.minimumWidth();
    const bool fixedLength = description.minimumSymbolCount() == description.maximumSymbolCount();
    if (!(expected < 1.15f * static_cast<float>(meanLength)) ||
        (fixedLength && !(expected > 0.85f * static_cast<float>(meanLength))))
        return;
    const KbVector2<int> meanStart = rounded(startSum * (1.0f / static_cast<float>(startCount)));
    const KbVector2<int> meanEnd = rounded(endSum * (1.0f / static_cast<float>(endCount)));

    // Average the scanlines nearest the middle of the code first, complete ones before the others.
    float perpendicularSum = 0.0f;
    for (const CrossingPair& pair : pairs)
        perpendicularSum += pair.perpendicular;
    const float middle = perpendicularSum / static_cast<float>(pairs.size());
    // Offsets 10, 20 and 60 have their middle at 30, so equally complete pairs are taken in the
    // order 20, 10, 60.
    std::stable_sort(pairs.begin(), pairs.end(), [middle](const CrossingPair& a, const CrossingPair& b) {
        if (a.complete != b.complete)
            return a.complete;
        return std::fabs(middle - a.perpendicular) < std::fabs(middle - b.perpendicular);
    });
    BcWaveformAverager averager(&description, kMarginUnits, static_cast<uint16_t>(meanLength), kSamplesPerUnit);
    // Scanlines accumulate in one averager, and from the third on each addition yields another
    // result. Five pairs give three synthetic scanlines, from 3, 4 and 5 scanlines; two pairs give
    // none. The limit of 21 caps the output at 19.
    for (std::size_t k = 0; k < pairs.size() && k < kMostAveraged; ++k) {
        const BcSharp1dScanlineRecord& record = *candidates[static_cast<std::size_t>(pairs[k].startCrossing.recordIndex)].record;
        const uint16_t start = pairs[k].startCrossing.position;
        const uint16_t end = pairs[k].endCrossing.position;
        // The best-placed pair supplies the template before any scanline is added, and its
        // crossings are stored as the sampled stretch of each result.
        if (k == 0)
            averager.setTemplate(record.runs, record.scanline->samples(), start, end);
        averager.addScanline(record.runs, record.scanline->samples(), start, end, k > 0);
        if (k + 1 < kFirstAveraged)
            continue;
        BcSharp1dSyntheticScanline synthetic{
            symbology, {}, meanStart, meanEnd, {pairs.front().startCrossing.point, pairs.front().endCrossing.point}};
        averager.average(synthetic.samples);
        syntheticScanlines_.push_back(std::move(synthetic));
    }
}
