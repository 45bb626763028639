/*
 * Turns the places where scanlines saw a code into a refined location. fitLocation first tries to
 * fit the start and end sides to the collected edge points, and failing that rebuilds the location
 * as a band around one line. fallbackEndPoints picks representative ends by majority of reading
 * direction, and also works alone for observations that failed to decode. intersectPolygons and
 * polygonArea answer a separate question, whether two locations overlap, by clipping in scaled
 * integers and measuring the result.
 */
#include "readers/sharp1d/BcSharp1dLocationFitting.h"

#include "engine/BcBarcodeLocation.h"
#include "readers/sharp1d/BcFitLocationSides.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <limits>

namespace {

// Clipper works on integers; three decimals keep the overlap test exact enough.
constexpr ClipperLib::cInt kClipperScale = 1000;

// Values are compared as a whole list, so an empty list selects the observations stored without
// values, as buildResults does for failed ones.
bool matches(const BcSharp1dSegmentObservation& o, BcSymbology symbology, const std::vector<int32_t>& values) {
    return o.symbology == symbology && o.values == values;
}

KbVector2<float> toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// `points` must not be empty. Of equally near points the first wins, since only a strictly smaller
// distance replaces the best.
KbVector2<int> nearest(const std::vector<KbVector2<int>>& points, KbVector2<int> to) {
    KbVector2<int> best = points.front();
    float bestDistance = std::numeric_limits<float>::max();
    for (const KbVector2<int>& p : points) {
        const float distance = std::sqrt(kbSquaredLength(toFloat(p - to)));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = p;
        }
    }
    return best;
}

// Scales pixels to Clipper's integer grid, so x = 12 becomes 12000; intersectPolygons divides by
// the same factor on the way back.
ClipperLib::Path toPath(const KbPolygon<int>& polygon) {
    ClipperLib::Path path;
    for (const KbVector2<int>& p : polygon.corners())
        path.emplace_back(p.x * kClipperScale, p.y * kClipperScale);
    return path;
}

} // namespace

bool fallbackEndPoints(const std::list<BcSharp1dSegmentObservation>& observations, BcSymbology symbology,
                       const std::vector<int32_t>& values, bool primaryOnly, KbVector2<int>& start,
                       KbVector2<int>& end) {
    std::vector<const BcSharp1dSegmentObservation*> matching;
    for (const BcSharp1dSegmentObservation& o : observations)
        if (matches(o, symbology, values) && (!primaryOnly || o.record->primary))
            matching.push_back(&o);
    if (matching.empty())
        return false;
    const KbVector2<int> reference = matching.front()->end - matching.front()->start;
    const auto agrees = [&reference](const BcSharp1dSegmentObservation* o) {
        // A positive dot product means less than 90 degrees apart. Against a reference of (100,
        // 0), a segment of (-90, 5) gives -9000 and opposes; a perpendicular or zero-length one
        // gives 0 and opposes too.
        return kbDot(o->end - o->start, reference) > 0;
    };
    // Starts at 1 for the first observation, which the loop skips.
    int agreeing = 1;
    int opposing = 0;
    for (size_t i = 1; i < matching.size(); ++i)
        (agrees(matching[i]) ? agreeing : opposing) += 1;
    const bool useAgreeing = agreeing >= opposing;

    std::vector<KbVector2<int>> starts;
    std::vector<KbVector2<int>> ends;
    KbVector2<int> startSum{};
    KbVector2<int> endSum{};
    for (size_t i = 0; i < matching.size(); ++i) {
        // The first observation defines the reference direction and always agrees.
        const bool agreeingObservation = i == 0 || agrees(matching[i]);
        if (agreeingObservation != useAgreeing)
            continue;
        starts.push_back(matching[i]->start);
        ends.push_back(matching[i]->end);
        startSum = startSum + matching[i]->start;
        endSum = endSum + matching[i]->end;
    }
    if (starts.empty())
        return false;
    const int n = static_cast<int>(starts.size());
    // The mean only guides the choice, so an outlier cannot produce a point that no scanline saw.
    // Starts (10,20), (11,30) and (40,31) have the truncated mean (20,27), and (11,30) is
    // returned. Start and end are chosen separately and may come from different scanlines.
    start = nearest(starts, {startSum.x / n, startSum.y / n});
    end = nearest(ends, {endSum.x / n, endSum.y / n});
    return true;
}

std::shared_ptr<BcBarcodeLocation> fitLocation(BcSymbology symbology, const BcBarcodeLocation& location,
                                               const std::vector<int32_t>& values,
                                               const std::list<BcSharp1dSegmentObservation>& segments,
                                               const std::list<BcSharp1dSegmentObservation>& failures,
                                               bool primaryOnly, const BcSharp1dLocationFitOptions& options) {
    std::vector<BcEdgePoint> startPoints;
    std::vector<BcEdgePoint> endPoints;
    if (options.refinedLocationsEnabled) {
        const auto collect = [&](const BcSharp1dSegmentObservation& o) {
            startPoints.push_back({toFloat(o.start), true});
            endPoints.push_back({toFloat(o.end), true});
        };
        for (const BcSharp1dSegmentObservation& o : segments)
            if (matches(o, symbology, values) && (!primaryOnly || o.record->primary))
                collect(o);
        for (const BcSharp1dSegmentObservation& o : failures)
            if (matches(o, symbology, values) && o.record->primary)
                collect(o);
    }
    // Works on a copy, so the caller's location keeps its corners whatever the fit does.
    auto refined = std::make_shared<BcBarcodeLocation>(location);
    if (options.refinedLocationsEnabled) {
        bool fitted = false;
        // The fit counts only when the call returns 1 and also sets `fitted`; otherwise control
        // falls through to the centre-line band.
        if (fitLocationSidesToEdgePoints(BcLocationSideFitSettings{}, startPoints, endPoints, *refined, fitted) == 1 &&
            fitted) {
            refined->setRefineHeight(true);
            return refined;
        }
    }
    KbVector2<int> start;
    KbVector2<int> end;
    // Also decides whether there is a location at all: without a matching segment the result is
    // null, and buildResults then sets no refined location.
    if (!fallbackEndPoints(segments, symbology, values, primaryOnly, start, end))
        return nullptr;
    // Collected edge points replace the representative ends by their means. With refined locations
    // disabled both lists are empty and the representative ends stay.
    if (!startPoints.empty() && !endPoints.empty()) {
        KbVector2<float> startSum{};
        KbVector2<float> endSum{};
        for (const BcEdgePoint& p : startPoints)
            startSum = startSum + p.point;
        for (const BcEdgePoint& p : endPoints)
            endSum = endSum + p.point;
        // Rounds to the nearest pixel where integer division would truncate: x values 10, 11 and
        // 11 average 10.67 and give 11, not 10.
        start = {static_cast<int>(std::lround(startSum.x / static_cast<float>(startPoints.size()))),
                 static_cast<int>(std::lround(startSum.y / static_cast<float>(startPoints.size())))};
        end = {static_cast<int>(std::lround(endSum.x / static_cast<float>(endPoints.size()))),
               static_cast<int>(std::lround(endSum.y / static_cast<float>(endPoints.size())))};
    }
    // Must come first, because the side directions it returns are needed by setFromCenterLine
    // below.
    const BcBarcodeLocation::SideDirections directions = refined->setStartAndEnd(start, end);
    refined->setTopAndBottom(start, end);
    refined->setFromCenterLine(start, end, directions, options.minimumLocationExtent);
    refined->setRefineHeight(true);
    return refined;
}

std::vector<KbPolygonExpandable> intersectPolygons(const KbPolygon<int>& clip, const KbPolygon<int>& subject,
                                                   bool closed) {
    ClipperLib::Clipper clipper;
    // `closed` applies to the subject alone, so an open line can be clipped too; the clip polygon
    // is always closed.
    clipper.AddPath(toPath(subject), ClipperLib::ptSubject, closed);
    clipper.AddPath(toPath(clip), ClipperLib::ptClip, true);
    // Clipper delivers open paths only through a PolyTree, so the result goes there and is
    // flattened afterwards. Polygons that do not meet leave an empty vector.
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::Paths paths;
    ClipperLib::PolyTreeToPaths(tree, paths);
    std::vector<KbPolygonExpandable> polygons;
    for (const ClipperLib::Path& path : paths) {
        std::vector<KbVector2<float>> corners;
        for (const ClipperLib::IntPoint& p : path)
            corners.push_back({static_cast<float>(p.X) / static_cast<float>(kClipperScale), static_cast<float>(p.Y) / static_cast<float>(kClipperScale)});
        polygons.emplace_back(std::move(corners));
    }
    return polygons;
}

float polygonArea(const KbPolygon<float>& polygon) {
    float sum = 0.0f;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
        sum += kbCross(polygon[i], polygon[(i + 1) % n]);
    // The sign of the sum depends on the winding, hence the absolute value. Corners (0,0), (4,0),
    // (4,4), (0,4) sum to 32 and give 16. Fewer than three corners give 0, which buildResults
    // takes as no overlap.
    return std::fabs(sum) / 2.0f;
}
